// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

// Gives a picture the look of a page scanned from a printed textbook: faint grain over the
// whole page and a few small coloured flecks. The seed keeps every run's pictures the same.
void ageAsScannedPage(QImage &picture, int scale, quint32 seed);
