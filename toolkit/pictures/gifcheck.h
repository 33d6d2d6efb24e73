// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Whether a GIF file is whole: every block in place up to the trailer, and the compressed data of
// every frame giving exactly the frame's pixels, in codes that exist. Qt's reader draws what it
// can of a file cut short or of codes that make no sense and says nothing, so a damaged picture
// would show as stripes or an unfinished frame. False, and why in why, where it is not whole.
bool IsWholeGif(const QByteArray &data, QString *why);
