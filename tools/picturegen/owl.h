#pragma once

#include <QDir>

// Writes owl.gif, the cartoon owl that decorates the window, and its @2x twin.
void writeOwl(const QDir &dir);
