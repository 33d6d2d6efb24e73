// SPDX-FileCopyrightText: 2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "patience.h"

#include <QProcess>

// Waits for a program that should end by itself. One that does not is killed, so that a test that
// fails on it leaves nothing running behind.
inline bool EndsByItself(QProcess &process)
{
    if (process.waitForFinished(Patience))
        return true;
    process.kill();
    process.waitForFinished(Patience);
    return false;
}
