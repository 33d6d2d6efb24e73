#include "programdriver.h"

#include "threadstates.h"

#include "windowsfacts.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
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

QString ProgramDriver::xdotool(const QStringList &arguments, int *exitCode)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(10000);
    if (exitCode)
        *exitCode = tool.exitCode();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The program to start: the one built beside the tests, or a command naming another build of
// it, such as "wine kalimbara.exe".
static QStringList programCommand()
{
    const QString command = qEnvironmentVariable("KALIMBARA_PROGRAM");
    if (command.isEmpty())
        return {QStringLiteral(KALIMBARA_BINARY)};
    return QProcess::splitCommand(command);
}

bool ProgramDriver::start()
{
    const QStringList command = programCommand();
    process_.setProgram(command.value(0));
    process_.setArguments(command.mid(1));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(5000))
        return false;
    for (int attempt = 0; attempt < 100 && window_.isEmpty(); ++attempt) {
        window_ =
            // Both the process and the title: a program may have other windows, as under Wine.
            xdotool({"search", "--all", "--onlyvisible", "--pid",
                     QString::number(process_.processId()), "--name",
                     QStringLiteral("^КАЛИМБАРА$")})
                .section(QLatin1Char('\n'), 0, 0);
        if (window_.isEmpty())
            QThread::msleep(50);
    }
    if (window_.isEmpty()) {
        qWarning("the program's window never showed");
        return false;
    }
    if (!findClientMargins()) {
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
    for (int attempt = 0; attempt < 200 && steady < 4; ++attempt) {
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
        qWarning("the window never stood ready for 200 looks; at the last it was%s framed,%s "
                 "active,%s in place,%s idle and%s painted",
                 framed ? "" : " not", active ? "" : " not", still ? "" : " not",
                 idle ? "" : " not", painted ? "" : " not");
        return false;
    }
    settle();
    return true;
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
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {"-id", window_});
    info.waitForFinished(5000);
    QRect rect;
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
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
    QProcess prop;
    prop.start(QStringLiteral("xprop"), {"-id", window_, "_NET_FRAME_EXTENTS"});
    prop.waitForFinished(5000);
    const QString text = QString::fromUtf8(prop.readAllStandardOutput());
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
    // "mousemove --sync" waits for the pointer to move, so it would hang on the spot it is at.
    const QPoint target = clientGeometry().topLeft() + client;
    const QString location = xdotool({"getmouselocation", "--shell"});
    const bool there = location.contains(QStringLiteral("X=%1\n").arg(target.x())) &&
                       location.contains(QStringLiteral("Y=%1\n").arg(target.y()));
    if (!there)
        xdotool({"mousemove", "--sync", QString::number(target.x()), QString::number(target.y())});
    // Asking where the pointer is after the click waits for the server's answer, and so for the
    // server to have taken the click and passed it on to the program.
    xdotool({"click", "1", "getmouselocation"});
    if (then == Then::Settle)
        settle();
}

void ProgramDriver::key(const QString &keys, Then then)
{
    xdotool({"windowactivate", "--sync", window_});
    xdotool(QStringList{"key", "--clearmodifiers"} + keys.split(QLatin1Char(' ')) +
            QStringList{"getmouselocation"});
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
    const QByteArray states = ThreadStates(process_.processId());
    return !states.isEmpty() && !states.contains('R');
}

void ProgramDriver::settle() const
{
    // Done once the program has slept through three looks in a row at a screen that stayed the
    // same: a program still taking in the input would be awake, and one that painted would
    // change the screen between two looks.
    constexpr int Looks = 200;
    QImage last = grab();
    int quiet = 0;
    int awake = 0;
    int changed = 0;
    QRect changes;
    for (int look = 0; look < Looks && quiet < 3; ++look) {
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
                .arg(Looks)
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
