// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "imagefiles.h"

#include "failure.h"

#include <QImageWriter>

#include <cstdio>

QString scaledFileName(const QString &stem, int scale, const QString &extension)
{
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    return stem + suffix + extension;
}

QDir outputDirectory(const QString &path)
{
    if (!QDir().mkpath(path))
        fail(QStringLiteral("cannot make the directory %1").arg(path));
    return QDir(path);
}

namespace {
void write(QImageWriter &writer, const QImage &picture)
{
    if (!writer.write(picture))
        fail(QStringLiteral("cannot write %1: %2").arg(writer.fileName(), writer.errorString()));
    reportWritten(writer.fileName());
}
} // namespace

void writeJpeg(const QString &path, const QImage &picture)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(95);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    // A colour picture even where the content is grey: the program holds colour JPEGs.
    write(writer, picture.convertToFormat(QImage::Format_RGB32));
}

void writePng(const QString &path, const QImage &picture)
{
    QImageWriter writer(path, "png");
    write(writer, picture);
}

void reportWritten(const QString &path)
{
    const QString relative = QDir::current().relativeFilePath(path);
    const QString shown = relative.startsWith(QStringLiteral("..")) ? path : relative;
    std::printf("wrote %s\n", qPrintable(shown));
}
