// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// Decodes every picture file named on its command line with the program's own decoders, as the
// program decodes it when it first draws it, and fails the build on any that does not decode
// whole: a damaged or oversized picture is found here, not by a pupil in the middle of a pass.

#include "toolkit/pictures/picturedecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include <cstdio>

namespace {

// Why the picture in the file does not decode whole; empty where it does.
QString whyNotWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray data = file.readAll();
    QBuffer buffer;
    buffer.setData(data);
    const QByteArray format = QImageReader(&buffer).format();
    if (format.isEmpty())
        return QStringLiteral("not a picture of a format Qt reads");
    const DecodedPicture decoded = DecodePicture(data, format, 1);
    if (!decoded.image.isNull())
        return {};
    return decoded.why.isEmpty() ? QStringLiteral("it does not decode") : decoded.why;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList paths = QCoreApplication::arguments().mid(1);
    if (paths.isEmpty()) {
        std::fprintf(stderr, "usage: picturecheck PICTURE...\n");
        return 2;
    }
    int failed = 0;
    for (const QString &path : paths) {
        const QString why = whyNotWhole(path);
        if (why.isEmpty())
            continue;
        std::fprintf(stderr, "picturecheck: %s does not decode whole: %s\n", qPrintable(path),
                     qPrintable(why));
        ++failed;
    }
    if (failed)
        std::fprintf(stderr, "picturecheck: %d of %lld carried pictures do not decode whole\n",
                     failed, static_cast<long long>(paths.size()));
    return failed ? 1 : 0;
}
