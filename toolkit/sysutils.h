// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

// A whole number in decimal, without leading zeros; a sign only when negative.
inline QString IntToStr(int32_t value)
{
    return QString::number(value);
}
