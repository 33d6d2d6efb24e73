// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programdriver.h"

#include "fakeinput.h"
#include "threadstates.h"
#include "windowplaces.h"
#include "windowsfacts.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QThread>

ProgramDriver::~ProgramDriver()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QString ProgramDriver::tool(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.start(program, arguments);
    int code = -1;
    if (!process.waitForStarted(Patience)) {
        qWarning("%s did not start: %s", qPrintable(program), qPrintable(process.errorString()));
    } else if (!process.waitForFinished(Patience)) {
        qWarning("%s %s did not end within %d s", qPrintable(program),
                 qPrintable(arguments.join(QLatin1Char(' ')).left(200)), Patience / 1000);
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        code = process.exitCode();
    }
    if (exitCode)
        *exitCode = code;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString ProgramDriver::xdotool(const QStringList &arguments, int *exitCode)
{
    return tool(QStringLiteral("xdotool"), arguments, exitCode);
}

void ProgramDriver::restoreEnvironment(const QProcessEnvironment &saved, const QStringList &names)
{
    for (const QString &name : names) {
        if (saved.contains(name))
            qputenv(qPrintable(name), saved.value(name).toLocal8Bit());
        else
            qunsetenv(qPrintable(name));
    }
}

QStringList ProgramDriver::command()
{
    const QString command = qEnvironmentVariable("KALIMBARA_PROGRAM_COMMAND");
    if (command.isEmpty())
        return {QStringLiteral(KALIMBARA_BINARY)};
    return QProcess::splitCommand(command);
}

bool ProgramDriver::readWhereTold()
{
    if (!process_.canReadLine())
        return false;
    static const QRegularExpression told(
        QStringLiteral("^window=(\\S+) client=(-?\\d+),(-?\\d+),(\\d+),(\\d+) processes=(\\d+)$"));
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    const QRegularExpressionMatch match = told.match(line);
    if (!match.hasMatch()) {
        qWarning("the program's command said \"%s\", not where the program is", qPrintable(line));
        return false;
    }
    window_ = match.captured(1);
    workers_ = match.captured(6).toLongLong();
    const QRect client(match.captured(2).toInt(), match.captured(3).toInt(),
                       match.captured(4).toInt(), match.captured(5).toInt());
    const QRect window = clientGeometry(); // no margins yet: the whole X window
    clientMargins_ = QMargins(client.left() - window.left(), client.top() - window.top(),
                              window.right() - client.right(), window.bottom() - client.bottom());
    return true;
}

bool ProgramDriver::start()
{
    const QStringList command = ProgramDriver::command();
    process_.setProgram(command.value(0));
    process_.setArguments(command.mid(1));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(Patience)) {
        qWarning("the program did not start: %s", qPrintable(process_.errorString()));
        return false;
    }
    QDeadlineTimer deadline(Patience);
    bool told = false;
    while (window_.isEmpty() && isRunning() && !deadline.hasExpired()) {
        told = readWhereTold();
        if (!told) {
            window_ =
                // Both the process and the title: a program may have other windows, as under
                // Wine.
                xdotool({"search", "--all", "--onlyvisible", "--pid",
                         QString::number(process_.processId()), "--name",
                         QStringLiteral("^КАЛИМБАРА$")})
                    .section(QLatin1Char('\n'), 0, 0);
        }
        if (window_.isEmpty())
            process_.waitForReadyRead(50);
    }
    if (window_.isEmpty()) {
        const QString windows = xdotool({"search", "--all", "--onlyvisible", "--name", "."});
        qWarning("the program's window never showed in %d s; the program %s; windows on show: %s",
                 Patience / 1000,
                 isRunning()
                     ? "is running"
                     : qPrintable(
                           QStringLiteral("has ended with exit code %1").arg(process_.exitCode())),
                 windows.isEmpty() ? "none"
                                   : qPrintable(windows.split(QLatin1Char('\n')).join(", ")));
        return false;
    }
    if (!told && !findClientMargins()) {
        qWarning("the program's client area could not be found in its window");
        return false;
    }
    // Framed, active, painted and in its place. The program centres its window once more when
    // the window manager's frame becomes known, which a busy machine may deliver late, and the
    // first paint may come well after the window is mapped.
    QRect last;
    int steady = 0;
    bool framed = false;
    bool active = false;
    bool still = false;
    bool idle = false;
    bool painted = false;
    deadline.setRemainingTime(Patience);
    while (steady < 4 && !deadline.hasExpired()) {
        const QRect client = clientGeometry();
        framed = frameGeometry() != client;
        active = xdotool({"getactivewindow"}) == window_;
        still = client == last;
        idle = isIdle();
        painted = isPainted(grab());
        steady = active && framed && still && idle && painted ? steady + 1 : 0;
        last = client;
        QThread::msleep(50);
    }
    if (steady < 4) {
        qWarning("the window never stood ready in %d s; at the last it was%s framed,%s active,%s "
                 "in place,%s idle and%s painted",
                 Patience / 1000, framed ? "" : " not", active ? "" : " not", still ? "" : " not",
                 idle ? "" : " not", painted ? "" : " not");
        return false;
    }
    const QSize own = WindowPlaces::ClientSize();
    scale_ = QSizeF(qreal(last.width()) / own.width(), qreal(last.height()) / own.height());
    settle();
    return !QTest::currentTestFailed();
}

bool ProgramDriver::isRunning() const
{
    return process_.state() == QProcess::Running;
}

int ProgramDriver::waitForExit(int milliseconds)
{
    if (!process_.waitForFinished(milliseconds))
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

QRect ProgramDriver::clientGeometry() const
{
    QRect rect;
    for (const QString &line : tool(QStringLiteral("xwininfo"), {"-id", window_}).split('\n')) {
        const QString trimmed = line.trimmed();
        const int value = trimmed.section(QLatin1Char(':'), 1).trimmed().toInt();
        if (trimmed.startsWith(QLatin1String("Absolute upper-left X:")))
            rect.moveLeft(value);
        else if (trimmed.startsWith(QLatin1String("Absolute upper-left Y:")))
            rect.moveTop(value);
        else if (trimmed.startsWith(QLatin1String("Width:")))
            rect.setWidth(value);
        else if (trimmed.startsWith(QLatin1String("Height:")))
            rect.setHeight(value);
    }
    return rect.marginsRemoved(clientMargins_);
}

QRect ProgramDriver::windowGeometry() const
{
    return clientGeometry().marginsAdded(clientMargins_);
}

bool ProgramDriver::findClientMargins()
{
    // A window that draws its own frame, as Wine's tool windows do, has its client area inside
    // its X window; where, only Windows knows.
    const QStringList probe = WindowsFacts::probeCommand();
    if (probe.isEmpty())
        return true;
    const WindowsFacts facts = WindowsFacts::read(probe);
    const QString main = facts.mainWindow();
    if (main.isEmpty())
        return false;
    const QRect outer = facts.rect(main + QStringLiteral(".window"));
    const QRect client = facts.rect(main + QStringLiteral(".client"));
    clientMargins_ = QMargins(client.left() - outer.left(), client.top() - outer.top(),
                              outer.right() - client.right(), outer.bottom() - client.bottom());
    return true;
}

QRect ProgramDriver::frameGeometry() const
{
    // The frame extents the window manager announces on the client window.
    const QString text = tool(QStringLiteral("xprop"), {"-id", window_, "_NET_FRAME_EXTENTS"});
    const QStringList values = text.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    const QRect client = windowGeometry();
    if (values.size() != 4)
        return client;
    return client.adjusted(-values[0].trimmed().toInt(), -values[2].trimmed().toInt(),
                           values[1].trimmed().toInt(), values[3].trimmed().toInt());
}

QString ProgramDriver::activeWindowName() const
{
    return xdotool({"getactivewindow", "getwindowname"});
}

void ProgramDriver::click(QPoint client, Then then)
{
    const QPoint shown(qRound(client.x() * scale_.width()), qRound(client.y() * scale_.height()));
    FakeInput::clickAt(clientGeometry().topLeft() + shown);
    // The server has the click in its input queue once it has answered, and hands it on from
    // there in order, ahead of the screen grabs that follow.
    FakeInput::sync();
    if (then == Then::Settle)
        settle();
}

void ProgramDriver::key(const QString &keys, Then then)
{
    int activated = -1;
    xdotool({"windowactivate", "--sync", window_}, &activated);
    int pressed = -1;
    // Asking where the pointer is after the keys waits for the server's answer, and so for the
    // server to have taken the keys.
    xdotool(QStringList{"key", "--clearmodifiers"} + keys.split(QLatin1Char(' ')) +
                QStringList{"getmouselocation"},
            &pressed);
    if (activated != 0 || pressed != 0) {
        QTest::qFail(qPrintable(QStringLiteral("xdotool could not %1 (exit code %2)")
                                    .arg(activated != 0 ? QStringLiteral("activate the window")
                                                        : QStringLiteral("press ") + keys)
                                    .arg(activated != 0 ? activated : pressed)),
                     __FILE__, __LINE__);
        return;
    }
    if (then == Then::Settle)
        settle();
}

QImage ProgramDriver::grab() const
{
    const QRect client = clientGeometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, client.x(), client.y(), client.width(), client.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool ProgramDriver::isPainted(const QImage &shot)
{
    // Until the program paints, the server shows what lay beneath: the bare screen, one colour.
    const QRgb first = shot.pixel(0, 0);
    for (int y = 0; y < shot.height(); y += 7) {
        for (int x = 0; x < shot.width(); x += 7) {
            if (shot.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

bool ProgramDriver::isIdle() const
{
    // Every thread of the program asleep, waiting for something to do. A thread that is running
    // or waiting for a processor is still at work on the last input.
    QByteArray states;
    for (const qint64 pid : workers_ ? ProcessTree(workers_) : QList<qint64>{process_.processId()})
        states += ThreadStates(pid);
    return !states.isEmpty() && !states.contains('R');
}

void ProgramDriver::settle() const
{
    // Done once the program has slept through three looks in a row at a screen that stayed the
    // same: a program still taking in the input would be awake, and one that painted would
    // change the screen between two looks.
    const QDeadlineTimer deadline(Patience);
    QImage last = grab();
    int looks = 0;
    int quiet = 0;
    int awake = 0;
    int changed = 0;
    QRect changes;
    for (; quiet < 3 && !deadline.hasExpired(); ++looks) {
        QThread::msleep(50);
        const bool idle = isIdle();
        QImage now = grab();
        const bool same = now == last;
        awake += !idle;
        if (!same) {
            ++changed;
            if (now.size() == last.size()) {
                for (int y = 0; y < now.height(); ++y) {
                    for (int x = 0; x < now.width(); ++x) {
                        if (now.pixel(x, y) != last.pixel(x, y))
                            changes |= QRect(x, y, 1, 1);
                    }
                }
            }
        }
        quiet = (idle && same) ? quiet + 1 : 0;
        last = std::move(now);
    }
    if (quiet < 3) {
        const QString seen =
            QStringLiteral("the window never settled: in %1 looks 50 ms apart the program was "
                           "awake %2 times and the screen changed %3 times, within (%4, %5) %6 x "
                           "%7 of the client area%8")
                .arg(looks)
                .arg(awake)
                .arg(changed)
                .arg(changes.x())
                .arg(changes.y())
                .arg(changes.width())
                .arg(changes.height())
                .arg(isRunning() ? QString() : QStringLiteral("; the program has ended"));
        QTest::qFail(qPrintable(seen), __FILE__, __LINE__);
    }
}
