// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>

// Writes the program's icon as RGBA PNGs at the usual desktop sizes into iconDir, and the
// 32 x 32 sixteen-colour PNG that the .ico is made from into workDir.
void writeIcons(const QDir &iconDir, const QDir &workDir);
