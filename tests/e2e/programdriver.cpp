#include "programdriver.h"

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

bool ProgramDriver::start()
{
    process_.setProgram(QStringLiteral(KALIMBARA_BINARY));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(5000))
        return false;
    for (int attempt = 0; attempt < 100 && window_.isEmpty(); ++attempt) {
        window_ =
            xdotool({"search", "--onlyvisible", "--pid", QString::number(process_.processId()),
                     "--name", QStringLiteral("^КАЛИМБАРА$")})
                .section(QLatin1Char('\n'), 0, 0);
        if (window_.isEmpty())
            QThread::msleep(50);
    }
    if (window_.isEmpty())
        return false;
    // Active, framed and in its place: the program centres its window once more when the
    // window manager's frame becomes known, which a busy machine may deliver late.
    QRect last;
    int steady = 0;
    for (int attempt = 0; attempt < 200 && steady < 4; ++attempt) {
        const QRect client = clientGeometry();
        const bool framed = frameGeometry() != client;
        const bool active = xdotool({"getactivewindow"}) == window_;
        steady = (active && framed && client == last) ? steady + 1 : 0;
        last = client;
        QThread::msleep(50);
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
    return rect;
}

QRect ProgramDriver::frameGeometry() const
{
    // The frame extents the window manager announces on the client window.
    QProcess prop;
    prop.start(QStringLiteral("xprop"), {"-id", window_, "_NET_FRAME_EXTENTS"});
    prop.waitForFinished(5000);
    const QString text = QString::fromUtf8(prop.readAllStandardOutput());
    const QStringList values = text.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    const QRect client = clientGeometry();
    if (values.size() != 4)
        return client;
    return client.adjusted(-values[0].trimmed().toInt(), -values[2].trimmed().toInt(),
                           values[1].trimmed().toInt(), values[3].trimmed().toInt());
}

QString ProgramDriver::activeWindowName() const
{
    return xdotool({"getactivewindow", "getwindowname"});
}

void ProgramDriver::click(QPoint client)
{
    // "mousemove --sync" waits for the pointer to move, so it would hang on the spot it is at.
    const QPoint target = clientGeometry().topLeft() + client;
    const QString location = xdotool({"getmouselocation", "--shell"});
    const bool there = location.contains(QStringLiteral("X=%1\n").arg(target.x())) &&
                       location.contains(QStringLiteral("Y=%1\n").arg(target.y()));
    if (!there)
        xdotool({"mousemove", "--sync", QString::number(target.x()), QString::number(target.y())});
    xdotool({"click", "1"});
    settle();
}

void ProgramDriver::key(const QString &keys)
{
    xdotool({"windowactivate", "--sync", window_});
    xdotool(QStringList{"key", "--clearmodifiers"} + keys.split(QLatin1Char(' ')));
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

void ProgramDriver::settle() const
{
    // Two grabs in a row that agree, a short while apart, mean the program has painted.
    QImage last = grab();
    for (int attempt = 0; attempt < 40; ++attempt) {
        QThread::msleep(40);
        QImage now = grab();
        if (now == last)
            return;
        last = now;
    }
}
