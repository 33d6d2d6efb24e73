// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>

// Writes task1.jpg ... task10.jpg and their @2x twins into the directory.
void writeTaskPictures(const QDir &dir);
