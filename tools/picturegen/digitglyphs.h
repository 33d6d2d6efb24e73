#pragma once

#include <QDir>

// Writes digit0.gif ... digit9.gif, the stopwatch's seven-segment glyphs, and their @2x twins.
void writeDigitGlyphs(const QDir &dir);
