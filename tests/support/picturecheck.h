// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// How a picture looks where the window drew it, in a grab of the window.
namespace PictureCheck {

// What is wrong with a picture as a grab shows it in area (the grab's pixels): where its pixels
// are the screen's one for one, any pixel that differs; where it is drawn at another size, a
// drawing that is not filtered (lines broken up by pixels dropped or doubled). Empty when it is
// drawn right.
QString DrawnProblem(const QImage &shot, const QRect &area, const QImage &picture);

} // namespace PictureCheck
