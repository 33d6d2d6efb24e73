#pragma once

// How long any one wait of a test for a program or a tool may take, in milliseconds. An idle
// machine needs a fraction of it; a loaded one with two cores, or Wine starting a program in a
// fresh prefix, seconds. How fast things are is the benchmarks' business, not the tests'.
inline constexpr int Patience = 60000;
