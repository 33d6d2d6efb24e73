// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/platform/commandline.h"
#include "toolkit/platform/windowoptions.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>
#include <QtWidgets/qtwidgetsglobal.h>

#include <cstdio>
#include <vector>

// The one reading of the command line: Qt's options as Qt reads them, in its passes, with their
// values whatever they look like, and the window system's own where it is tried; and what the
// program takes out of it before Qt reads it (WindowOptions). Where Qt can start its offscreen
// window system here, the reading is held against what Qt itself leaves of the same command line.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void readAsQtReadsIt_data();
    void readAsQtReadsIt();
    void leavesWhatQtLeaves_data();
    void leavesWhatQtLeaves();
};

namespace {

// Set in a copy of this test that makes Qt's application object and prints what is left.
const char *const WhatQtLeaves = "KALIMBARA_PRINT_WHAT_QT_LEAVES";

// A command line as main gets it: the program's name first.
struct Arguments
{
    explicit Arguments(const QStringList &arguments)
    {
        texts.push_back("kalimbara");
        for (const QString &argument : arguments)
            texts.push_back(argument.toLocal8Bit());
        for (QByteArray &text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        argc = int(texts.size());
    }
    QStringList left() const
    {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(pointers[std::size_t(i)]);
        return arguments;
    }

    std::vector<QByteArray> texts;
    std::vector<char *> pointers;
    int argc = 0;
};

QStringList readOf(const CommandLine &commandLine)
{
    QStringList read;
    for (const CommandLine::Option &option : commandLine.Options()) {
        read << QString::fromLocal8Bit(option.name +
                                       (option.value ? '=' + *option.value : QByteArray()));
    }
    return read;
}

void addColumns()
{
    QTest::addColumn<QStringList>("arguments");
    // The window systems Qt is to try before the command line, as QT_QPA_PLATFORM names them.
    QTest::addColumn<QByteArray>("windowSystems");
    // The options Qt reads, as "name=value", in the order of its passes.
    QTest::addColumn<QStringList>("read");
    // What is left once the program has taken out the options that would change its window.
    QTest::addColumn<QStringList>("filtered");
    // The window systems Qt then tries.
    QTest::addColumn<QByteArray>("tried");
}

// Command lines whose reading does not depend on the window system: Qt's own passes, read as on
// its offscreen window system.
void addPortableRows()
{
    const QByteArray offscreen("offscreen");
    const auto row = [&](const char *name, const QStringList &arguments, const QStringList &read,
                         const QStringList &filtered) {
        QTest::newRow(name) << arguments << offscreen << read << filtered << offscreen;
    };
    row("no options", {"plain", "-", "--"}, {}, {"plain", "-", "--"});
    row("-qwindowtitle", {"-qwindowtitle", "X"}, {"-qwindowtitle=X"}, {});
    row("--qwindowtitle", {"--qwindowtitle", "X"}, {"-qwindowtitle=X"}, {});
    row("-qwindowtitle at the end", {"plain", "-qwindowtitle"}, {"-qwindowtitle"}, {"plain"});
    row("-title off X11", {"-title", "T"}, {}, {"-title", "T"});
    row("-- ends nothing", {"--", "-qwindowtitle", "X", "--"}, {"-qwindowtitle=X"}, {"--", "--"});
    row("a value that looks like an option", {"-plugin", "-reverse"}, {"-plugin=-reverse"},
        {"-plugin", "-reverse"});
    row("-qwindowgeometry takes -style as its value", {"-qwindowgeometry", "-style", "fusion"},
        {"-qwindowgeometry=-style"}, {"fusion"});
    row("-style at the end", {"-style"}, {}, {"-style"});
    row("-style NAME", {"-style", "fusion", "plain"}, {"-style=fusion"}, {"plain"});
    row("-stylesheet at the end", {"-stylesheet"}, {}, {"-stylesheet"});
#if QT_CONFIG(style_stylesheet)
    row("-style=NAME and -stylesheet=FILE", {"-style=fusion", "-stylesheet=/no/such.qss"},
        {"-style=fusion", "-stylesheet=/no/such.qss"}, {});
    row("-stylesheet FILE", {"-stylesheet", "/no/such.qss"}, {"-stylesheet=/no/such.qss"}, {});
#else
    // A Qt without style sheets reads no such option.
    row("-style=NAME and -stylesheet=FILE without style sheets",
        {"-style=fusion", "-stylesheet=/no/such.qss"}, {"-style=fusion"},
        {"-stylesheet=/no/such.qss"});
    row("-stylesheet FILE without style sheets", {"-stylesheet", "/no/such.qss"}, {},
        {"-stylesheet", "/no/such.qss"});
#endif
    row("the look, the direction and the developers' options",
        {"-widgetcount", "-testability", "--reverse"}, {"-testability", "-reverse", "-widgetcount"},
        {});
    row("-platform", {"-platform", "offscreen", "-reverse"}, {"-platform=offscreen", "-reverse"},
        {"-platform", "offscreen"});
    row("-platformtheme takes -qwindowtitle as its value", {"-platformtheme", "-qwindowtitle", "X"},
        {"-platformtheme=-qwindowtitle"}, {"-platformtheme", "-qwindowtitle", "X"});
    row("-qmljsdebugger at the end", {"-qmljsdebugger"}, {}, {"-qmljsdebugger"});
    row("-session at the end", {"-session"}, {}, {"-session"});
#if QT_CONFIG(sessionmanager)
    row("-session ID", {"-session", "id_key", "-reverse"}, {"-session=id_key", "-reverse"},
        {"-session", "id_key"});
#else
    row("-session ID without a session manager", {"-session", "id_key", "-reverse"}, {"-reverse"},
        {"-session", "id_key"});
#endif
}

} // namespace

void TestCommandLine::readAsQtReadsIt_data()
{
    addColumns();
    addPortableRows();
#ifdef Q_OS_LINUX
    // X11's own options, read by its window system as it starts, on what Qt's first pass left.
    const auto x11 = [](const char *name, const QStringList &arguments, const QStringList &read) {
        QTest::newRow(name) << arguments << QByteArray("xcb") << read << arguments
                            << QByteArray("xcb");
    };
    x11("-name -display :5 names the window \"-display\"", {"-name", "-display", ":5"},
        {"-name=-display"});
    x11("-display", {"-display", ":5"}, {"-display=:5"});
    x11("--display", {"--display", ":5"}, {"-display=:5"});
    x11("-display at the end", {"-display"}, {});
    x11("-visual takes -reverse as its value", {"-visual", "-reverse"}, {"-visual=-reverse"});
    x11("-nograb and -dograb", {"-nograb", "-dograb"}, {"-nograb", "-dograb"});
    QTest::newRow("-display where X11 is not tried")
        << QStringList{"-display", ":5"} << QByteArray("wayland") << QStringList()
        << QStringList{"-display", ":5"} << QByteArray("wayland");
    QTest::newRow("-display where X11 is tried after Wayland")
        << QStringList{"-display", ":5"} << QByteArray("wayland;xcb") << QStringList{"-display=:5"}
        << QStringList{"-display", ":5"} << QByteArray("wayland;xcb");
    // Qt's first pass takes the window's options by their X11 names where X11 is the first to
    // try, before X11 reads its own.
    QTest::newRow("-title on X11")
        << QStringList{"-title", "T", "-geometry", "300x200+0+0", "-icon", "x.png"}
        << QByteArray("xcb")
        << QStringList{"-qwindowtitle=T", "-qwindowgeometry=300x200+0+0", "-qwindowicon=x.png"}
        << QStringList() << QByteArray("xcb");
    QTest::newRow("-name -title T: the title is read first")
        << QStringList{"-name", "-title", "T"} << QByteArray("xcb")
        << QStringList{"-qwindowtitle=T"} << QStringList{"-name"} << QByteArray("xcb");
    QTest::newRow("-platform xcb makes -title X11's after it")
        << QStringList{"-title", "A", "-platform", "xcb", "-title", "B"}
        << QByteArray("wayland;xcb") << QStringList{"-platform=xcb", "-qwindowtitle=B"}
        << QStringList{"-title", "A", "-platform", "xcb"} << QByteArray("xcb");
    QTest::newRow("-platform at the end chooses nothing")
        << QStringList{"-title", "T", "-platform"} << QByteArray("xcb")
        << QStringList{"-qwindowtitle=T", "-platform"} << QStringList{"-platform"}
        << QByteArray("xcb");
#endif
}

void TestCommandLine::readAsQtReadsIt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, windowSystems);
    QFETCH(QStringList, read);
    QFETCH(QStringList, filtered);
    QFETCH(QByteArray, tried);
    Arguments given(arguments);
    const CommandLine commandLine(given.argc, given.pointers.data(), windowSystems);
    QCOMPARE(readOf(commandLine), read);
    QCOMPARE(commandLine.WindowSystems(), tried);

    // The program's filter reads the window systems as the program will have chosen them.
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", windowSystems);
    Arguments program(arguments);
    WindowOptions(program.argc, program.pointers.data());
    qputenv("QT_QPA_PLATFORM", saved);
    QCOMPARE(program.left(), filtered);
    QCOMPARE(program.pointers[std::size_t(program.argc)], nullptr);
}

void TestCommandLine::leavesWhatQtLeaves_data()
{
    addColumns();
    addPortableRows();
}

// What Qt's application object leaves of the command line is what the reading says it leaves:
// every argument that is no option or value of one.
void TestCommandLine::leavesWhatQtLeaves()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, windowSystems);
    Arguments given(arguments);
    const CommandLine commandLine(given.argc, given.pointers.data(), windowSystems);
    QStringList expected;
    for (int i = 1; i < given.argc; ++i) {
        const bool read = std::any_of(
            commandLine.Options().begin(), commandLine.Options().end(),
            [i](const CommandLine::Option &option) { return option.arguments.contains(i); });
        if (!read)
            expected << arguments[i - 1];
    }

    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(WhatQtLeaves), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(windowSystems));
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(QCoreApplication::applicationFilePath(), arguments,
               QIODevice::ReadOnly | QIODevice::Text);
    QVERIFY2(copy.waitForFinished(60000), "the copy made to ask Qt did not end");
    QCOMPARE(copy.exitCode(), 0);
    const QString left = QString::fromLocal8Bit(copy.readAllStandardOutput());
    QCOMPARE(left.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(WhatQtLeaves)) {
        QApplication application(argc, argv);
        for (int i = 1; i < argc; ++i)
            std::printf("%s\n", argv[i]);
        return 0;
    }
    QCoreApplication application(argc, argv);
    TestCommandLine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline.moc"
