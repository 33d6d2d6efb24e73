// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>

// Pointer input made by the X server itself through its XTest extension, on a connection of the
// test's own: a move and the button presses after it are taken in the order they were sent, and
// sync() tells when the server has them, with no other program in between.
namespace FakeInput {

// Moves the pointer to a point on the screen.
void moveTo(QPoint screen);
// A press and a release of the left button where the pointer is.
void clickHere();
// Moves, then clicks.
void clickAt(QPoint screen);
// Returns once the server has taken every request sent so far, so that the input is in its
// queue ahead of anything asked of it afterwards.
void sync();

} // namespace FakeInput
