// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fonts.h"

#include "fontfile.h"
#include "toolkit/classes.h"
#include "toolkit/platform/platform.h"

#include <QFontDatabase>
#include <QResource>
#include <QStringList>

namespace Fonts {

namespace {

// The files in a folder of the program's resources, by name, read from the resource tree itself.
// A directory listing (QDir) would also match each name against a wildcard, sort with a comparator
// of its own and read each entry's details: in a web page, where each function is compiled on its
// first call, some sixty functions more before the first frame.
QStringList resourceFiles(const QString &folder)
{
    struct Entry : QResource
    {
        using QResource::children;
        using QResource::isFile;
        using QResource::QResource;
    };
    QStringList files;
    for (const QString &name : Entry(folder).children()) {
        const QString path = folder + QLatin1Char('/') + name;
        if (Entry(path).isFile())
            files << path;
    }
    files.sort(Qt::CaseInsensitive);
    return files;
}

} // namespace

void RegisterStandIns()
{
    static bool registered = false;
    if (registered)
        return;
    Platform::PrepareFonts();
    // The faces the build carries, all of them (toolkit/CMakeLists.txt names them).
    const QStringList faces = resourceFiles(QStringLiteral(":/fonts"));
    if (faces.isEmpty())
        qFatal("the program carries no fonts");
    bool refused = false;
    for (const QString &file : faces) {
        // Read where the resource lies, so that neither registering the face nor opening it for
        // each font copies the file.
        const QByteArray data = ResourceData(file);
        // Some window systems take no fonts from a program at all (Qt's minimal one); there the
        // system's faces stand in. A carried font that is no font is a broken build.
        if (QFontDatabase::addApplicationFontFromData(data) < 0) {
            if (!IsFontFile(data))
                qFatal("the carried font %s is damaged", qPrintable(file));
            refused = true;
        }
    }
    if (refused)
        qWarning("this window system cannot use the program's own fonts: the system's faces "
                 "stand in, and the window may measure differently");
    registered = true;
}

static QString standInFor(const QString &face)
{
    if (const QString system = Platform::SystemFace(face); !system.isEmpty())
        return system;
    if (face == QLatin1String("Times New Roman"))
        return QStringLiteral("Liberation Serif");
    // "MS Sans Serif" and "Arial Unicode MS" share Arial's metrics closely enough; fontconfig
    // would otherwise fall back to a wider face.
    return QStringLiteral("Liberation Sans");
}

QFont Make(const QString &face, int height, const QFont &base, qreal scale, int dpi)
{
    QFont font = base;
    font.setFamilies({standInFor(face)});
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    // A fixed hinting keeps advances the same whatever the desktop asks for.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // The cell height includes the internal leading; Liberation's cell is 1.15 em.
        font.setPixelSize(qMax(1, qRound(height / 1.15)));
    }
    // Scaled, a height in whole pixels would stretch some texts against their controls by a few
    // per cent: the font takes its exact size, which Qt has only in points.
    if (scale != 1 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * scale * 72.0 / dpi);
    Platform::SettleFont(font);
    return font;
}

} // namespace Fonts
