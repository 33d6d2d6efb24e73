// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "unit1.h"

#include <QStringList>
#include <QTest>

// The application lives as long as a test program; every test gets a fresh main window, made the
// way the program makes it, with the unit's state at its start values.
namespace Fixture {

// Creates Form1 from its definition (FormCreate included), not shown yet.
TForm1 *CreateMainForm();
// Shows the main window and waits until it is active, as the message loop does at start.
void ShowMainForm();
void DestroyMainForm();

// For a test program on one window throughout, its timer on the fake clock: the window made and
// shown once, and taken down with the fake clock at the end.
void StartOnFakeClock();
void EndOnFakeClock();

// Errors the application reported since the last call, as "title: message".
QStringList TakeErrors();

int Run(QObject *test, int argc, char **argv);

// Presses a button as a pupil does: a click of the mouse, or Space while it has the focus.
void Press(const QString &button, bool mouse);

} // namespace Fixture

// A test of the main window: every test function gets a fresh Form1, made from its definition and
// not shown yet, and ends with no error reported. A test that needs more at either end has an
// init() or cleanup() of its own that calls these.
class FormTest : public QObject
{
    Q_OBJECT

protected slots:
    void init();
    void cleanup();
};

#define KALIMBARA_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        TestClass test;                                                                            \
        return Fixture::Run(&test, argc, argv);                                                    \
    }
