// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowsfacts.h"

#include "patience.h"

#include <QProcess>

QStringList WindowsFacts::probeCommand()
{
    return QProcess::splitCommand(qEnvironmentVariable("KALIMBARA_WINPROBE"));
}

WindowsFacts WindowsFacts::read(const QStringList &probe, const QString &title)
{
    WindowsFacts facts;
    if (probe.isEmpty())
        return facts;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(probe.first(), probe.mid(1) + QStringList{title});
    if (!process.waitForFinished(Patience) || process.exitCode() != 0) {
        qWarning("%s did not tell the windows of \"%s\"", qPrintable(probe.join(QLatin1Char(' '))),
                 qPrintable(title));
        return facts;
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    for (QString line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line.remove(QLatin1Char('\r'));
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            facts.facts_.insert(line.left(equals), line.mid(equals + 1));
    }
    return facts;
}

QRect WindowsFacts::rect(const QString &key) const
{
    const QStringList parts = value(key).split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

QStringList WindowsFacts::names(const QString &key) const
{
    return value(key).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList WindowsFacts::windows() const
{
    QStringList prefixes;
    const int count = value(QStringLiteral("windows")).toInt();
    for (int i = 0; i < count; ++i)
        prefixes << QStringLiteral("window.%1").arg(i);
    return prefixes;
}

QString WindowsFacts::mainWindow() const
{
    return windowWithHandle(value(QStringLiteral("main")));
}

QString WindowsFacts::windowWithHandle(const QString &handle) const
{
    if (handle.isEmpty() || handle == QLatin1String("0x0"))
        return {};
    for (const QString &window : windows()) {
        if (value(window + QStringLiteral(".handle")) == handle)
            return window;
    }
    return {};
}
