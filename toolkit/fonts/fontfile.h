// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace Fonts {
// Whether data holds a whole TrueType or OpenType font: its table directory, and every table it
// lists within the data, with a font header and a character map among them.
bool IsFontFile(const QByteArray &data);
} // namespace Fonts
