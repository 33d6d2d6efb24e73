#include "formfixture.h"
#include "taskset.h"
#include "tasktold.h"

#include <QTest>

#include <windows.h>

namespace {

// The object a client of UI Automation asks a window for (uiautomationcoreapi.h).
constexpr LPARAM UiaRootObjectId = -25;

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
    void init()
    {
        FormTest::init();
        Fixture::ShowMainForm();
        // A client of UI Automation asks for the window, as a screen reader does when it meets
        // it: until then Qt's bridge raises nothing.
        SendMessageW(reinterpret_cast<HWND>(Form1->winId()), WM_GETOBJECT, 0, UiaRootObjectId);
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

    for (const bool mouse : {false, true}) {
        const char *by = mouse ? "mouse" : "keyboard";
        QTest::addRow("%s: wrong, the same again, далее refused, right, далее", by)
            << mouse << QStringList{"k2", "k2", "Btn_zd", "k1", "Btn_zd"}
            << QStringList{"Ответ 2: неверно", "Ответ 2: неверно", "не выполнено", "Ответ 1: верно",
                           TaskTold(2)};
    }
}

// One notification for each press, from the provider Qt gives the window (the one it answered the
// client's request with), with the press's text, to be spoken at once in place of older ones.
void TestWinAnnounce::notificationsFromTheWindow()
{
    QFETCH(bool, mouse);
    QFETCH(QStringList, presses);
    QFETCH(QStringList, said);

    Raised raised = recorded();
    if (!raised)
        QSKIP("UIAutomationCore.dll is Wine's own, which has no notification events");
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
    if (recorded())
        QSKIP("UIAutomationCore.dll is the stand-in");
    HMODULE core = GetModuleHandleW(L"uiautomationcore.dll");
    QVERIFY2(core, "Qt's bridge did not load UIAutomationCore.dll");
    QVERIFY(!GetProcAddress(core, "UiaRaiseNotificationEvent"));
    for (const char *name : {"k2", "Btn_zd", "k1", "Btn_zd"})
        Fixture::Press(QString::fromLatin1(name), true);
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
