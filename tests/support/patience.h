// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How long any one wait of a test for a program or a tool may take. An idle machine needs a
// fraction of it; a loaded one with two cores, or Wine starting a program in a fresh prefix,
// seconds. How fast things are is the benchmarks' business, not the tests'. The scripts read the
// seconds from this line too (scripts/setup.sh, as KALIMBARA_PATIENCE, which browser.py takes
// from them): keep its form.
inline constexpr int PatienceSeconds = 60;
// In milliseconds, as Qt's waits take it.
inline constexpr int Patience = PatienceSeconds * 1000;
