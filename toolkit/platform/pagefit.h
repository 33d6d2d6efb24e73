// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// The main window in a web page, whose viewport may be smaller than the window: a phone, a tablet,
// a small browser window, a page zoomed in. The page shows the canvas at the window's size, scaled
// down as one to the largest size that fits the viewport; the window is drawn at that scale, at
// the canvas's top left, from the first frame on and whenever the page's layout or zoom changes.
namespace PageFit {

// Called once, before the window is first shown.
void Follow(QWidget *window);

} // namespace PageFit
