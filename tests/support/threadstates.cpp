// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "threadstates.h"

#include <QDir>
#include <QFile>
#include <QHash>

// The parent of a process, or 0 where /proc cannot tell.
static qint64 parentOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // After the command name, in brackets and maybe with blanks in it: the state, then the parent.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

QList<qint64> ProcessTree(qint64 pid)
{
    QHash<qint64, QList<qint64>> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 process = entry.toLongLong(&number);
        if (number)
            children[parentOf(entry)] << process;
    }
    QList<qint64> tree = {pid};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.value(tree[i]);
    return tree;
}

QByteArray ThreadStates(qint64 pid)
{
    const QDir threads(QStringLiteral("/proc/%1/task").arg(pid));
    QByteArray states;
    for (const QString &id : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(threads.filePath(id + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // the thread has just ended
        // The state follows the command name, which is in brackets and may hold blanks.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        // A line cut short counts as a thread at work, so that no caller takes it for asleep.
        states += close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'R';
    }
    return states;
}
