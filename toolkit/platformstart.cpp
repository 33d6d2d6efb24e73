#include "platformstart.h"

#include "platform.h"

#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// A message of Qt's, kept until the window system has started.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

std::mutex heldLock;
QList<HeldMessage> held;
QtMessageHandler passOn = nullptr;
QString programName;

// What stopped the window system named, from what Qt said while trying it.
QString whatIsMissing(const QString &platform, const QStringList &said)
{
    if (platform == QLatin1String("xcb")) {
        static const QRegularExpression display(
            QStringLiteral("could not connect to display (.*)$"));
        for (const QString &text : said) {
            const QRegularExpressionMatch match = display.match(text);
            if (!match.hasMatch())
                continue;
            const QString name = match.captured(1).trimmed();
            return name.isEmpty() ? QStringLiteral("no X display is set")
                                  : QStringLiteral("the X display %1 does not answer").arg(name);
        }
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
        return name.isEmpty() ? QStringLiteral("no Wayland display answers")
                              : QStringLiteral("the Wayland display %1 does not answer").arg(name);
    }
    return QStringLiteral("the window system \"%1\" does not start").arg(platform);
}

// One line for the user out of what Qt said: what is missing, and how to run the program.
QString explain(const QString &fatal)
{
    QStringList said;
    {
        const std::lock_guard lock(heldLock);
        for (const HeldMessage &message : held)
            said << message.text;
    }
    static const QRegularExpression tried(
        QStringLiteral("^Could not (find|load) the Qt platform plugin \"([^\"]*)\""));
    QStringList missing, how;
    // Whether a window system that is there did not start, for want of a display.
    bool noDisplay = false;
    for (const QString &text : said) {
        const QRegularExpressionMatch match = tried.match(text);
        if (!match.hasMatch())
            continue;
        const QString platform = match.captured(2);
        if (match.captured(1) == QLatin1String("find")) {
            missing << QStringLiteral("there is no window system \"%1\"").arg(platform);
            static const QRegularExpression available(
                QStringLiteral("Available platform plugins are: ([^\n]*)\\."));
            const QRegularExpressionMatch names = available.match(fatal);
            how << QStringLiteral("leave out -platform and QT_QPA_PLATFORM") +
                       (names.hasMatch() ? QStringLiteral(", or name one of: ") + names.captured(1)
                                         : QString());
            continue;
        }
        missing << whatIsMissing(platform, said);
        noDisplay = true;
        if (platform == QLatin1String("xcb"))
            how << QStringLiteral("give it a running X server with DISPLAY or -display");
        else if (platform.startsWith(QLatin1String("wayland")))
            how << QStringLiteral("give it a running Wayland compositor with WAYLAND_DISPLAY");
    }
    if (missing.isEmpty())
        missing << QStringLiteral("no window system starts");
    how.removeDuplicates();
    if (noDisplay || how.isEmpty())
        how.prepend(QStringLiteral("run it in a desktop session"));
    return QStringLiteral("%1: cannot open its window: %2; %3")
        .arg(programName, missing.join(QLatin1String(", ")), how.join(QLatin1String(", or ")));
}

void replayHeld()
{
    QList<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        messages.swap(held);
    }
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        passOn(message.type, context, message.text);
    }
}

void holdBack(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        const std::lock_guard lock(heldLock);
        held.append({type, context.file, context.function, context.category, context.line, text});
        return;
    }
    // Qt gives up only when no window system could start; anything else fatal is not ours.
    if (!text.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        replayHeld();
        passOn(type, context, text);
        return;
    }
    // Qt's own account of what it tried, for whoever asked to see it.
    if (qEnvironmentVariableIntValue("QT_DEBUG_PLUGINS") > 0)
        replayHeld();
    std::fprintf(stderr, "%s\n", explain(text).toLocal8Bit().constData());
    std::fflush(stderr);
    // Nothing was built yet that needs taking down, and the application object is half made.
    std::_Exit(1);
}

} // namespace

PlatformStart::PlatformStart(int argc, char **argv)
{
    programName = argc > 0 && argv[0] ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()
                                      : QStringLiteral("kalimbara");
    if (const QByteArray preferred = Platform::PreferredWindowSystems(argc, argv);
        !preferred.isEmpty()) {
        hadPlatform_ = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
        platform_ = qgetenv("QT_QPA_PLATFORM");
        replaced_ = true;
        qputenv("QT_QPA_PLATFORM", preferred);
    }
    passOn = qInstallMessageHandler(holdBack);
}

void PlatformStart::Started()
{
    qInstallMessageHandler(passOn);
    replayHeld();
    // The choice was this start's, not the user's: nothing started later should take it as one.
    if (replaced_) {
        if (hadPlatform_)
            qputenv("QT_QPA_PLATFORM", platform_);
        else
            qunsetenv("QT_QPA_PLATFORM");
    }
}
