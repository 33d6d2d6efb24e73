// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// The scheduler's state of each thread of a running process, one letter a thread as Linux's
// /proc shows it ('R' running or waiting for a processor, 'S' asleep, 'Z' ended and not yet
// reaped...); empty when the process is gone or /proc cannot be read.
QByteArray ThreadStates(qint64 pid);
// The process and every process below it, its children and theirs.
QList<qint64> ProcessTree(qint64 pid);
