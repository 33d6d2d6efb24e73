#include "threadstates.h"

#include <QDir>
#include <QFile>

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
