// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <random>

// Random numbers taken straight from the engine: its sequence is fixed by the C++ standard,
// unlike that of the standard distributions, so the pictures come out the same with any
// library and on every run.
class Dice
{
public:
    explicit Dice(quint32 seed) : m_engine(seed) {}
    int below(int bound) { return int(m_engine() % quint32(bound)); }

private:
    std::mt19937 m_engine;
};
