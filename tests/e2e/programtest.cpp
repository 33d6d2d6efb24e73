// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programtest.h"

#include <QTest>

ProgramTest::ProgramTest() : panel_(DesktopPanel::FromEnvironment(&panelProblem_)) {}

ProgramTest::~ProgramTest() = default;

void ProgramTest::init()
{
    QVERIFY2(panelProblem_.isEmpty(), qPrintable(panelProblem_));
    program = std::make_unique<ProgramDriver>();
    QVERIFY(program->start());
}

void ProgramTest::cleanup()
{
    program.reset();
}
