// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// The sizes every picture is drawn at: as the window shows it, and twice as large for screens
// of high pixel density.
inline constexpr int pictureScales[] = {1, 2};

// "task1" at scale 2 with ".jpg" gives "task1@2x.jpg".
QString scaledFileName(const QString &stem, int scale, const QString &extension);

// Makes the directory if need be.
QDir outputDirectory(const QString &path);

// Baseline JFIF JPEG, colour, at a quality at which white stays exactly white.
void writeJpeg(const QString &path, const QImage &picture);

void writePng(const QString &path, const QImage &picture);

// Tells which file was written, so a run shows what it remade.
void reportWritten(const QString &path);
