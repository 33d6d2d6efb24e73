#pragma once

#include "programdriver.h"

#include <QObject>

#include <memory>

// A test of the real program: every test function gets the program freshly started, framed and
// painted, and ends it.
class ProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

protected:
    std::unique_ptr<ProgramDriver> program;
};
