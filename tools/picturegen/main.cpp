// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "digitglyphs.h"
#include "failure.h"
#include "fonts.h"
#include "icon.h"
#include "imagefiles.h"
#include "owl.h"
#include "taskpictures.h"

#include <QGuiApplication>

// Draws every picture the program shows into the assets directory. The work directory takes
// what only goes on to other tools (the 16-colour icon picture for icotool).
int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 3)
        fail(QStringLiteral("usage: picturegen ASSETS_DIR WORK_DIR"));
    requireFontFiles();
    const QString assets = arguments.at(1);
    const QDir work = outputDirectory(arguments.at(2));

    writeTaskPictures(outputDirectory(assets + QStringLiteral("/tasks")));
    writeDigitGlyphs(outputDirectory(assets + QStringLiteral("/digits")));
    writeOwl(outputDirectory(assets));
    writeIcons(outputDirectory(assets + QStringLiteral("/icon")), work);
    return 0;
}
