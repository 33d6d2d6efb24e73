// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platformstart.h"

#include "commandline.h"
#include "platform.h"

#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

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

// Qt's reading of the program's command line, for the window system it starts.
std::optional<CommandLine> commandLine;

// A window system Qt tried and could not start, as Qt tells it in its category qt.qpa.plugin: a
// warning where it has no plugin of that name, an info where the plugin is there and did not
// start. Only the name is read from the text: the first name in quotation marks.
struct Tried
{
    QString platform;
    bool found;
};

QList<Tried> triedPlatforms(const QList<HeldMessage> &said)
{
    QList<Tried> tried;
    for (const HeldMessage &message : said) {
        if (message.category != "qt.qpa.plugin" ||
            (message.type != QtWarningMsg && message.type != QtInfoMsg))
            continue;
        const qsizetype open = message.text.indexOf(QLatin1Char('"'));
        const qsizetype close = message.text.indexOf(QLatin1Char('"'), open + 1);
        if (open < 0 || close < 0)
            continue;
        tried.append({message.text.mid(open + 1, close - open - 1), message.type == QtInfoMsg});
    }
    return tried;
}

// Whether Qt warned in one of its categories.
bool saidIn(const QList<HeldMessage> &said, const char *category)
{
    return std::any_of(said.begin(), said.end(), [category](const HeldMessage &message) {
        return message.category == category && message.type == QtWarningMsg;
    });
}

// One line for the user out of what Qt said: what is missing, and how to run the program.
QString explain(const QString &fatal)
{
    QList<HeldMessage> said;
    {
        const std::lock_guard lock(heldLock);
        said = held;
    }
    QStringList missing, how;
    // Whether a window system that is there did not start, for want of a display.
    bool noDisplay = false;
    for (const Tried &tried : triedPlatforms(said)) {
        if (!tried.found) {
            missing << QStringLiteral("there is no window system \"%1\"").arg(tried.platform);
            // Qt names the plugins it has only in the text of its fatal message.
            static const QRegularExpression available(
                QStringLiteral("Available platform plugins are: ([^\n]*)\\."));
            const QRegularExpressionMatch names = available.match(fatal);
            how << QStringLiteral("leave out -platform and QT_QPA_PLATFORM") +
                       (names.hasMatch() ? QStringLiteral(", or name one of: ") + names.captured(1)
                                         : QString());
            continue;
        }
        // What stopped a window system that is there, as its platform knows it.
        const Platform::WindowSystemFailure failure =
            Platform::WhyNotStarted(tried.platform, *commandLine, [&said](const char *category) {
                return saidIn(said, category);
            });
        missing
            << (failure.missing.isEmpty()
                    ? QStringLiteral("the window system \"%1\" does not start").arg(tried.platform)
                    : failure.missing);
        noDisplay = true;
        if (!failure.how.isEmpty())
            how << failure.how;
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
    // Qt gives up only when no window system could start; anything else fatal is not ours. That
    // message has no category of its own, so it is known by its words.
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
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    const QByteArray windowSystems = chosen.isEmpty() ? Platform::DefaultWindowSystems() : chosen;
    // The user chose a window system where QT_QPA_PLATFORM names one, or -platform does.
    if (chosen.isEmpty() && !CommandLine(argc, argv, windowSystems).Value("-platform")) {
        if (const QByteArray preferred = Platform::PreferredWindowSystems(); !preferred.isEmpty()) {
            hadPlatform_ = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
            platform_ = chosen;
            replaced_ = true;
            qputenv("QT_QPA_PLATFORM", preferred);
        }
    }
    commandLine.emplace(argc, argv, WindowSystems());
    passOn = qInstallMessageHandler(holdBack);
}

QByteArray PlatformStart::WindowSystems()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    return chosen.isEmpty() ? Platform::DefaultWindowSystems() : chosen;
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
