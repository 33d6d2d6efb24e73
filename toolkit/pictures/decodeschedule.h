// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "picture.h"

class QWidget;

// When the pictures of a window decode, in one place so that the order shows whole. Each picture
// decodes as late as its first paint needs it, or earlier where that costs the user nothing:
// - a picture put into a control that is shown with its window starts decoding on a worker thread
//   at once, while the window is still built and mapped;
// - a control shown with a picture not decoded yet starts it then; without worker threads it
//   decodes in the wait for the window system before the window's first paint, not in the paint;
// - a picture the program names as the next to show decodes when the program is idle, once the
//   window read last has drawn its first picture;
// - any other picture decodes as it is first drawn.
namespace DecodeSchedule {

// A window is being read from its definition: decoding ahead waits for its first frame.
void WindowBeingRead();
// A control has just been given a picture.
void PictureChanged(const QWidget *control, const TPicture &picture);
// A control showing a picture has just been shown.
void Shown(QWidget *control, const TPicture &picture);
// A picture the program is about to show, decoded ahead of its showing so that showing it costs
// no decoding.
void Ahead(const TPicture &picture);
// A picture has been drawn.
void Drawn();

} // namespace DecodeSchedule
