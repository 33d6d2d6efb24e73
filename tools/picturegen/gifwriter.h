// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QString>

enum class GifVersion { Gif87a, Gif89a };

// Writes a palette picture (QImage::Format_Indexed8) as a GIF of one frame whose global
// colour table is the picture's colour table, padded to a power of two as GIF requires.
// A transparent index needs a graphic control extension, which only GIF89a has.
void writeGif(const QString &path, const QImage &picture, GifVersion version,
              int transparentIndex = -1);
