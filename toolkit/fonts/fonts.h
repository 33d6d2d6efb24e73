// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QString>

// Font faces of window definitions are Windows faces. Windows draws those it has itself; every
// other face is mapped to a metric-compatible one the program carries, so the window measures the
// same on every machine.
namespace Fonts {
// Registers the carried faces; call once before the first window is built.
void RegisterStandIns();
// The font for a definition's face and height (a negative height is the character height in
// pixels, a positive one the height of the character cell), for a control shown at a scale on a
// screen of that many logical dots per inch.
QFont Make(const QString &face, int height, const QFont &base, qreal scale = 1, int dpi = 96);
} // namespace Fonts
