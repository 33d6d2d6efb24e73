// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPalette>

// Fusion's light palette as it is on a desktop without a theme. Fusion itself follows a dark
// desktop, but the window's surfaces are white by definition, and what is drawn on them needs
// the dark text of the light palette.
QPalette LightPalette();
