#include "programtest.h"

#include <QTest>

void ProgramTest::init()
{
    program = std::make_unique<ProgramDriver>();
    QVERIFY(program->start());
}

void ProgramTest::cleanup()
{
    program.reset();
}
