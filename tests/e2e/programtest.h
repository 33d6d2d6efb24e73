// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "desktoppanel.h"
#include "programdriver.h"

#include <QObject>

#include <memory>

// A test of the real program: every test function gets the program freshly started, framed and
// painted, and ends it. Where KALIMBARA_PANEL asks for a panel of the desktop's, the panel stands
// for the whole test program.
class ProgramTest : public QObject
{
    Q_OBJECT

public:
    ProgramTest();
    ~ProgramTest() override;

private slots:
    void init();
    void cleanup();

protected:
    std::unique_ptr<ProgramDriver> program;

private:
    std::unique_ptr<DesktopPanel> panel_;
    QString panelProblem_;
};
