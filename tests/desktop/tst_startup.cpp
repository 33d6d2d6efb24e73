// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include "ending.h"
#include "patience.h"
#include "threadstates.h"

// How the real program starts where it cannot open its window as usual: no display at all, or a
// window system that takes no fonts from a program.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void noDisplay_data();
    void noDisplay();
    void platformWithoutFonts();
    void xServerGoesAway();
};

// The program's environment without any display or choice of window system.
static QProcessEnvironment bareEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

void TestStartup::noDisplay_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("how");
    QTest::newRow("no DISPLAY") << QString() << QStringList() << "no X display is set"
                                << "DISPLAY";
    QTest::newRow("dead DISPLAY") << ":65000" << QStringList()
                                  << "the X display :65000 does not answer"
                                  << "DISPLAY";
    QTest::newRow("-display") << ":65000" << QStringList{"-display", ":65001"}
                              << "the X display :65001 does not answer"
                              << "-display";
    QTest::newRow("--display") << ":65000" << QStringList{"--display", ":65001"}
                               << "the X display :65001 does not answer"
                               << "-display";
    // As Qt reads them: the window's name is "-display", and the display DISPLAY's; -display with
    // nothing after it is no option.
    QTest::newRow("-name -display") << ":65000" << QStringList{"-name", "-display", ":65001"}
                                    << "the X display :65000 does not answer"
                                    << "DISPLAY";
    QTest::newRow("-display at the end")
        << ":65000" << QStringList{"-display"} << "the X display :65000 does not answer"
        << "DISPLAY";
    QTest::newRow("-platform nosuch")
        << ":65000" << QStringList{"-platform", "nosuch"} << "there is no window system \"nosuch\""
        << "name one of: ";
}

void TestStartup::noDisplay()
{
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, missing);
    QFETCH(QString, how);
    // Display numbers no X server here uses: their sockets are not there.
    for (const QString &name : {display, arguments.value(arguments.indexOf("-display") + 1)}) {
        if (name.startsWith(QLatin1Char(':')))
            QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + name.mid(1)));
    }
    QProcessEnvironment env = bareEnvironment();
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KALIMBARA_BINARY), arguments);
    QVERIFY(program.waitForFinished(Patience));
    const QString said = QString::fromLocal8Bit(program.readAllStandardError()).trimmed();
    // Ended of its own accord, not by a signal, so no core either.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // One line: what is missing, and how to run the program.
    QVERIFY2(!said.contains(QLatin1Char('\n')), qPrintable(said));
    QVERIFY2(said.startsWith(QLatin1String("kalimbara: cannot open its window: ")),
             qPrintable(said));
    QVERIFY2(said.contains(missing), qPrintable(said));
    QVERIFY2(said.contains(how), qPrintable(said));
}

// Whether every thread of a process is asleep, waiting for something to do: not running, and
// not ended and waiting to be reaped.
static bool isIdle(qint64 pid)
{
    const QByteArray states = ThreadStates(pid);
    return !states.isEmpty() && !states.contains('R') && !states.contains('Z');
}

void TestStartup::platformWithoutFonts()
{
    // Qt's minimal window system shows nothing and takes no fonts from a program.
    QProcessEnvironment env = bareEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KALIMBARA_BINARY));
    QVERIFY(program.waitForStarted(Patience));
    // It goes on to its message loop, where it waits, asleep.
    int asleep = 0;
    bool running = true;
    for (const QDeadlineTimer deadline(Patience);
         asleep < 5 && running && !deadline.hasExpired();) {
        running = !program.waitForFinished(25);
        asleep = running && isIdle(program.processId()) ? asleep + 1 : 0;
    }
    program.kill();
    program.waitForFinished(Patience);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(running && asleep == 5, qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("the system's faces stand in")), qPrintable(said));
}

// The X server goes away under the program's window: it ends with code 1, as Qt's X11 plugin
// ends it, and with nothing left over that the sanitizers' leak check would report.
void TestStartup::xServerGoesAway()
{
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    QVERIFY2(server.waitForStarted(Patience), qPrintable(server.errorString()));
    // The server writes its display's number once it takes connections.
    QString number;
    for (const QDeadlineTimer deadline(Patience); number.isEmpty() && !deadline.hasExpired();) {
        server.waitForReadyRead(100);
        number = QString::fromLatin1(server.readAllStandardOutput()).trimmed();
    }
    QVERIFY2(!number.isEmpty(), "the X server named no display");
    QProcessEnvironment env = bareEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + number);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(KALIMBARA_BINARY));
    QVERIFY(program.waitForStarted(Patience));
    // Its window is on show, and the program waits in its message loop.
    bool shown = false;
    for (const QDeadlineTimer deadline(Patience); !shown && !deadline.hasExpired();) {
        QProcess search;
        search.setProcessEnvironment(env);
        search.start(QStringLiteral("xdotool"),
                     {"search", "--onlyvisible", "--name", QStringLiteral("^КАЛИМБАРА$")});
        search.waitForFinished(Patience);
        shown = search.exitCode() == 0 && isIdle(program.processId());
        if (!shown)
            QThread::msleep(50);
    }
    QVERIFY2(shown, "the window never showed");
    server.terminate();
    QVERIFY(server.waitForFinished(Patience));
    QVERIFY2(EndsByItself(program), "the program still runs with its X server gone");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
