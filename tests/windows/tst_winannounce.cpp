// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"
#include "taskset.h"
#include "told.h"

#include <QTest>

#include <windows.h>

namespace {

// The object a client of UI Automation asks a window for (uiautomationcoreapi.h).
constexpr LPARAM UiaRootObjectId = -25;

// Which UIAutomationCore.dll the run's prefix gives Qt, as scripts/windows-e2e.sh sets it up:
// the stand-in that records notifications, or Wine's own, which has none. A run says which, so
// that a prefix that gave the other fails instead of leaving its case untested.
enum class Core { Unnamed, StandIn, Wine };

Core ExpectedCore()
{
    const QString named = qEnvironmentVariable("KALIMBARA_UIA_CORE");
    if (named == QLatin1String("stand-in"))
        return Core::StandIn;
    if (named == QLatin1String("wine"))
        return Core::Wine;
    return Core::Unnamed;
}

} // namespace

// What the main window tells a screen reader through UI Automation, on the windows platform under
// Wine. Wine's UIAutomationCore.dll has no notification events; in a prefix where a stand-in
// (uiadouble.cpp) takes its place, the notifications the window raises are read back from it.
class TestWinAnnounce : public FormTest
{
    Q_OBJECT

private:
    using Raised = const wchar_t *(*)();
    // The stand-in's record, where it is the UIAutomationCore.dll that Qt loaded.
    static Raised recorded()
    {
        HMODULE core = GetModuleHandleW(L"uiautomationcore.dll");
        return core ? reinterpret_cast<Raised>(
                          reinterpret_cast<void *>(GetProcAddress(core, "KalimbaraRaised")))
                    : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ExpectedCore() != Core::Unnamed,
                 "KALIMBARA_UIA_CORE names the UIAutomationCore.dll of this run's prefix: "
                 "\"stand-in\" or \"wine\"");
    }

    void init()
    {
        FormTest::init();
        Fixture::ShowMainForm();
        // A client of UI Automation asks for the window, as a screen reader does when it meets
        // it: until then Qt's bridge raises nothing.
        SendMessageW(reinterpret_cast<HWND>(Form1->winId()), WM_GETOBJECT, 0, UiaRootObjectId);
        QVERIFY2(GetModuleHandleW(L"uiautomationcore.dll"),
                 "Qt's bridge did not load UIAutomationCore.dll");
        if (ExpectedCore() == Core::StandIn)
            QVERIFY2(recorded(), "the UIAutomationCore.dll Qt loaded is not the stand-in: the "
                                 "prefix's system32 holds another, or Wine took its own");
        else
            QVERIFY2(!recorded(), "the UIAutomationCore.dll Qt loaded is the stand-in, not Wine's");
        if (Raised raised = recorded())
            raised();
    }

    void notificationsFromTheWindow_data();
    void notificationsFromTheWindow();
    void withoutNotificationEvents();
};

void TestWinAnnounce::notificationsFromTheWindow_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("said");

    const int wrong = TaskSet::WrongOption(1);
    const int right = TaskSet::RightOption(1);
    const QStringList presses{QStringLiteral("k%1").arg(wrong), QStringLiteral("k%1").arg(wrong),
                              QStringLiteral("Btn_zd"), QStringLiteral("k%1").arg(right),
                              QStringLiteral("Btn_zd")};
    const QStringList said{Told::Answer(wrong, false), Told::Answer(wrong, false),
                           Told::NextRefused(), Told::Answer(right, true), Told::Task(2)};
    for (const bool mouse : {false, true}) {
        const char *by = mouse ? "mouse" : "keyboard";
        QTest::addRow("%s: wrong, the same again, далее refused, right, далее", by)
            << mouse << presses << said;
    }
}

// One notification for each press, from the provider Qt gives the window (the one it answered the
// client's request with), with the press's text, to be spoken at once in place of older ones.
void TestWinAnnounce::notificationsFromTheWindow()
{
    QFETCH(bool, mouse);
    QFETCH(QStringList, presses);
    QFETCH(QStringList, said);

    if (ExpectedCore() == Core::Wine)
        QSKIP("this run has Wine's UIAutomationCore.dll, which raises no notifications; the run "
              "with the stand-in tests them");
    Raised raised = recorded();
    QVERIFY(raised);
    for (qsizetype i = 0; i < presses.size(); ++i) {
        Fixture::Press(presses[i], mouse);
        const QString lines = QString::fromWCharArray(raised());
        // NotificationKind_Other, NotificationProcessing_ImportantMostRecent;
        // UIA_WindowControlTypeId.
        const QString expected =
            QStringLiteral("4\t1\twindow\t50032\tКАЛИМБАРА\t%1\n").arg(said[i]);
        QCOMPARE(lines, expected);
    }
}

// Where UIAutomationCore.dll lacks the notification event, as Wine's does, the window works as
// ever, and its presses do what they do.
void TestWinAnnounce::withoutNotificationEvents()
{
    if (ExpectedCore() == Core::StandIn)
        QSKIP("this run has the stand-in UIAutomationCore.dll; the run with Wine's own tests "
              "the window without notification events");
    HMODULE core = GetModuleHandleW(L"uiautomationcore.dll");
    QVERIFY(!GetProcAddress(core, "UiaRaiseNotificationEvent"));
    const QString wrong = QStringLiteral("k%1").arg(TaskSet::WrongOption(1));
    const QString right = QStringLiteral("k%1").arg(TaskSet::RightOption(1));
    for (const QString &name : {wrong, QStringLiteral("Btn_zd"), right, QStringLiteral("Btn_zd")})
        Fixture::Press(name, true);
    QCOMPARE(TaskNo, 2);
    QCOMPARE(ErrorCount, 1);
}

int main(int argc, char **argv)
{
    // Qt's UI Automation bridge is part of the windows platform; the offscreen one has none.
    qputenv("QT_QPA_PLATFORM", "windows");
    TestWinAnnounce test;
    return Fixture::Run(&test, argc, argv);
}

#include "tst_winannounce.moc"
