// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a JPEG file with libjpeg, the library Qt's own reader is built on, to grey levels
// (Format_Grayscale8) or to three bytes a pixel (Format_RGB888), with the same pixels as Qt's
// reader. Unlike Qt's reader it fails where the data does not decode as a whole: Qt gives back
// what it could make of a file cut short or damaged after its header, with only a warning in the
// log, while libjpeg counts every place where it had to guess. A null image then, and why in why.
// Touches nothing but its arguments, so that it can run on a worker thread.
QImage DecodeJpeg(const QByteArray &data, QString *why);
