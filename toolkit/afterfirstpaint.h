// SPDX-FileCopyrightText: 2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <functional>

class QWidget;

// Runs a step once a window just shown has painted its first frame: for what the frame does not
// need and would wait for. Where the window system asks for no paint at all, the step runs once
// noPaintLimit has passed. Nothing runs if the window goes first.
void AfterFirstPaint(QWidget *window, std::function<void()> step,
                     std::chrono::milliseconds noPaintLimit = std::chrono::seconds(1));
