#pragma once

#include <QDir>

// Writes task1.jpg ... task10.jpg and their @2x twins into the directory.
void writeTaskPictures(const QDir &dir);
