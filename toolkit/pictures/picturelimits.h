// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The largest picture the program decodes, in pixels a side. Every picture it carries is drawn
// inside its window of 1004 x 542, at twice the pixels on a screen of high density (2008 x 1084
// at most; the largest it carries, a task's twin, is 1460 x 494), so 2048 holds any of them with
// room to spare. A few bytes of a picture's header can claim 65,535 pixels a side, 16 GB decoded:
// a picture that claims more than this limit is refused before anything is allocated for its
// pixels. At the limit a picture takes 16 MB decoded, four bytes a pixel.
inline constexpr int MaxPictureSide = 2048;
