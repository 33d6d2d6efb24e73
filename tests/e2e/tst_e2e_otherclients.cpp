// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ending.h"
#include "programdriver.h"
#include "windowplaces.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

// What other X clients may do to the real program's windows, as `xdotool windowclose` (which
// destroys a window) and `xdotool windowunmap` do: the program never goes on with no window a
// user can reach. A window destroyed ends it as closing that window would: the main window with
// code 0, the error box as its OK, which ends a program whose picture does not decode with code 1.
// The main window unmapped is shown again, where it was and on top, and answers; the error box
// unmapped is answered as its OK. A window the window manager minimises stays minimised.
class TestE2EOtherClients : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void mainWindow_data();
    void mainWindow();
    void errorBox_data();
    void errorBox();

private:
    std::unique_ptr<ProgramDriver> program;
};

namespace {

QString xprop(const QString &window, const QString &name)
{
    return ProgramDriver::tool(QStringLiteral("xprop"), {"-id", window, name});
}

bool isViewable(const QString &window)
{
    return ProgramDriver::tool(QStringLiteral("xwininfo"), {"-id", window})
        .contains(QLatin1String("Map State: IsViewable"));
}

// Waits for a state of the screen, up to the one deadline.
bool waitFor(const std::function<bool()> &state)
{
    for (const QDeadlineTimer deadline(Patience); !deadline.hasExpired(); QThread::msleep(50)) {
        if (state())
            return true;
    }
    return false;
}

// Whether the window manager shows the window as it showed it at the start: mapped in its frame,
// in the normal state and on top.
bool isShownOnTop(const QString &window)
{
    return isViewable(window) && xprop(window, "WM_STATE").contains("Normal") &&
           xprop(window, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE") &&
           xprop(window, "_NET_FRAME_EXTENTS").contains('=');
}

} // namespace

void TestE2EOtherClients::cleanup()
{
    program.reset();
}

void TestE2EOtherClients::mainWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("destroyed") << QStringLiteral("windowclose");
    QTest::newRow("unmapped") << QStringLiteral("windowunmap");
    QTest::newRow("minimised by the window manager") << QStringLiteral("windowminimize");
}

void TestE2EOtherClients::mainWindow()
{
    QFETCH(QString, action);
    program = std::make_unique<ProgramDriver>();
    QVERIFY(program->start());
    const QString window = ProgramDriver::xdotool({"getactivewindow"});
    QVERIFY(!window.isEmpty());
    const QRect client = program->clientGeometry();
    int code = -1;
    ProgramDriver::xdotool({action, window}, &code);
    QCOMPARE(code, 0);

    if (action == QLatin1String("windowclose")) {
        const int exitCode = program->waitForExit();
        QVERIFY2(exitCode != -1 || !program->isRunning(),
                 "the program still runs after its window was destroyed");
        QCOMPARE(exitCode, 0);
        return;
    }
    if (action == QLatin1String("windowminimize")) {
        // Minimised, and still so once the program has taken in whatever came of it.
        QVERIFY2(waitFor([&] { return xprop(window, "WM_STATE").contains("Iconic"); }),
                 qPrintable(xprop(window, "WM_STATE")));
        QVERIFY2(
            waitFor([&] { return program->isIdle() && program->isIdle() && program->isIdle(); }),
            "the program never went idle");
        QVERIFY2(xprop(window, "WM_STATE").contains("Iconic") && !isViewable(window),
                 "the program showed itself again after the window manager minimised it");
        // The window manager brings it back, as the taskbar would.
        ProgramDriver::xdotool({"windowactivate", window}, &code);
        QCOMPARE(code, 0);
    }
    QVERIFY2(waitFor([&] { return isShownOnTop(window); }),
             qPrintable(QStringLiteral("the window is not on show: %1; %2")
                            .arg(xprop(window, "WM_STATE"), xprop(window, "_NET_WM_STATE"))));
    QVERIFY2(waitFor([&] { return ProgramDriver::isPainted(program->grab()); }),
             "the window shown again is not painted");
    QCOMPARE(program->clientGeometry(), client);
    // A pupil can reach it: "закрыть" ends the program.
    program->click(WindowPlaces::InWindow(QStringLiteral("Button2")).center(),
                   ProgramDriver::Then::GoOn);
    QCOMPARE(program->waitForExit(), 0);
}

void TestE2EOtherClients::errorBox_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("destroyed") << QStringLiteral("windowclose");
    QTest::newRow("unmapped") << QStringLiteral("windowunmap");
}

// The error box of a program whose picture does not decode once it is drawn: a program of the
// toolkit's like the real one, whose window definition names a damaged picture of the tests'
// (tests/robustness), since the real program's build refuses a picture that does not decode.
void TestE2EOtherClients::errorBox()
{
    QFETCH(QString, action);
    QProcess damaged;
    damaged.setProcessChannelMode(QProcess::ForwardedChannels);
    damaged.start(QStringLiteral(KALIMBARA_DAMAGED_FORM),
                  {QStringLiteral(":/damaged/cut.jpg"), QStringLiteral("--error-box")});
    QVERIFY2(damaged.waitForStarted(Patience), qPrintable(damaged.errorString()));
    // The box bears the program's title.
    QString box;
    const bool shown = waitFor([&] {
        box = ProgramDriver::xdotool({"search", "--all", "--onlyvisible", "--pid",
                                      QString::number(damaged.processId()), "--name",
                                      QStringLiteral("^Damagedform$")})
                  .section(QLatin1Char('\n'), 0, 0);
        return !box.isEmpty() && xprop(box, "_NET_FRAME_EXTENTS").contains('=');
    });
    QVERIFY2(shown, damaged.state() == QProcess::Running ? "no error box showed"
                                                         : "the program ended without a box");
    int code = -1;
    ProgramDriver::xdotool({action, box}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(EndsByItself(damaged), "the program still runs, its error box gone");
    QCOMPARE(damaged.exitStatus(), QProcess::NormalExit);
    QCOMPARE(damaged.exitCode(), 1);
}

QTEST_MAIN(TestE2EOtherClients)
#include "tst_e2e_otherclients.moc"
