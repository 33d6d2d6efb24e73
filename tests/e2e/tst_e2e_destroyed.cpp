#include "programtest.h"

#include <QTest>

// The real program whose window another X client destroys (as `xdotool windowclose` does, with
// XDestroyWindow): it ends as if its window had been closed, instead of going on without one.
class TestE2EDestroyed : public ProgramTest
{
    Q_OBJECT

private slots:
    void windowDestroyedEndsTheProgram();
};

void TestE2EDestroyed::windowDestroyedEndsTheProgram()
{
    const QString window = ProgramDriver::xdotool({"getactivewindow"});
    QVERIFY(!window.isEmpty());
    int code = -1;
    ProgramDriver::xdotool({"windowclose", window}, &code);
    QCOMPARE(code, 0);
    const int exitCode = program->waitForExit();
    QVERIFY2(exitCode != -1 || !program->isRunning(),
             "the program still runs 30 s after its window was destroyed");
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestE2EDestroyed)
#include "tst_e2e_destroyed.moc"
