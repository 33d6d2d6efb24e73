// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QList>

// Cartoon pictures are drawn from a few colours of their own; smoothing only mixes neighbours
// of them. A palette of those colours and their mixtures keeps every drawn colour close to
// exact, where a general-purpose palette would shift them all.
// The colour that lies the given amount (0 to 1) of the way from one colour to the other.
QRgb mixture(QRgb from, QRgb to, qreal amount);

QList<QRgb> paletteWithMixtures(const QList<QRgb> &drawingColours, const QList<qreal> &mixes);

// Cuts the picture out with hard edges: a pixel at least half covered becomes opaque in its
// own colour, any other becomes fully transparent.
QImage withHardEdges(const QImage &picture);

// Maps each pixel to the nearest palette colour; fully transparent pixels, if the palette has
// a transparent entry at transparentIndex, map to it.
QImage toPaletteImage(const QImage &picture, const QList<QRgb> &palette, int transparentIndex = -1);
