// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "faketimersource.h"
#include "formfixture.h"
#include "windowcheck.h"

#include <QRandomGenerator>

#include <algorithm>

// A long run of random presses, keys and ticks on the real window: after every action the window
// shows what the models of the quiz and the stopwatch say, and keeps the rules of a pass.
class TestRandomRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fixture::StartOnFakeClock(); }
    void cleanupTestCase() { Fixture::EndOnFakeClock(); }

    void randomActions();
};

namespace {

enum Action {
    Answer1,
    Answer2,
    Answer3,
    Answer4,
    Next,
    Again,
    Start,
    Pause,
    Reset,
    Tick,
    Tab,
    ShiftTab,
    Space,
    Enter,
    ActionCount
};

const char *const actionNames[ActionCount] = {"k1",        "k2",        "k3",    "k4",    "далее",
                                              "повторить", "старт",     "пауза", "сброс", "tick",
                                              "Tab",       "Shift+Tab", "Space", "Enter"};

// The first rules the window breaks now, told against the models; empty while it keeps them all.
QStringList broken(const QuizModel &quiz, const StopwatchModel &stopwatch)
{
    return WindowCheck::BrokenInvariants() + WindowCheck::QuizDifferences(quiz) +
           WindowCheck::StopwatchDifferences(stopwatch);
}

void keyOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget *>(Form1), key, modifiers);
}

// What a press of a button does, whichever way it comes, by the models.
void pressed(QWidget *button, QuizModel &quiz, StopwatchModel &stopwatch)
{
    for (int option = 1; option <= 4; ++option) {
        if (button == WindowCheck::AnswerButton(option))
            quiz.answer(option);
    }
    if (button == Form1->Btn_zd)
        quiz.next();
    if (button == Form1->Btn_2 && quiz.again())
        stopwatch.reset();
}

// How many intervals one "tick" action lets pass: mostly one, now and then enough to carry into
// the minutes, and rarely enough to bring a running stopwatch to within a few tenths of its
// ten-hour limit or just past it.
int intervalsFor(QRandomGenerator &random, const StopwatchModel &stopwatch)
{
    const int roll = random.bounded(10000);
    if (roll < 9900)
        return 1;
    if (roll < 9990)
        return 1 + random.bounded(600);
    return std::max(1, TenHours - stopwatch.tenths - 3 + random.bounded(7));
}

qint64 envNumber(const char *name, qint64 otherwise)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : otherwise;
}

} // namespace

void TestRandomRun::randomActions()
{
    // A fixed seed, so that a failure comes back on the next run; KALIMBARA_SEED tries others.
    const quint32 seed = quint32(envNumber("KALIMBARA_SEED", 20061));
    const qint64 actions = envNumber("KALIMBARA_ACTIONS", KALIMBARA_DEFAULT_ACTIONS);
    qInfo("seed %u, %lld actions (KALIMBARA_SEED and KALIMBARA_ACTIONS repeat a run)", seed,
          actions);
    QRandomGenerator random(seed);

    // A press repaints its button at once, and that is nine tenths of the time an action takes.
    // The run is about the rules, so the window paints only every PaintEvery actions, all that
    // changed since, as the event loop would.
    constexpr int PaintEvery = 1024;
    Form1->setUpdatesEnabled(false);

    QuizModel quiz;
    StopwatchModel stopwatch;
    qint64 ticks = 0;
    qint64 passes = 0;
    qint64 counted[ActionCount] = {};
    for (qint64 step = 1; step <= actions; ++step) {
        Action action = Action(random.bounded(int(ActionCount)));
        if (action == Again && !Form1->Btn_2->Enabled())
            action = Next;
        ++counted[action];
        switch (action) {
        case Answer1:
        case Answer2:
        case Answer3:
        case Answer4:
            QTest::mouseClick(WindowCheck::AnswerButton(action - Answer1 + 1), Qt::LeftButton);
            quiz.answer(action - Answer1 + 1);
            break;
        case Next:
            QTest::mouseClick(Form1->Btn_zd, Qt::LeftButton);
            quiz.next();
            break;
        case Again:
            QTest::mouseClick(Form1->Btn_2, Qt::LeftButton);
            if (quiz.again()) {
                ++passes;
                stopwatch.reset();
            }
            break;
        case Start:
            QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
            stopwatch.start();
            break;
        case Pause:
            QTest::mouseClick(Form1->SpeedButton2, Qt::LeftButton);
            stopwatch.pause();
            break;
        case Reset:
            QTest::mouseClick(Form1->Button3, Qt::LeftButton);
            stopwatch.reset();
            break;
        case Tick:
            for (int n = intervalsFor(random, stopwatch); n > 0; --n) {
                FakeTimerSource::advance(Tenth);
                stopwatch.tick();
                ++ticks;
            }
            break;
        case Tab:
            keyOnFocus(Qt::Key_Tab);
            break;
        case ShiftTab:
            keyOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Space:
        case Enter: {
            QWidget *focus = QApplication::focusWidget();
            keyOnFocus(action == Space ? Qt::Key_Space : Qt::Key_Return);
            pressed(focus, quiz, stopwatch);
            break;
        }
        case ActionCount:
            break;
        }

        const QStringList found = broken(quiz, stopwatch);
        if (!found.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1, step %2 (%3): %4")
                                 .arg(seed)
                                 .arg(step)
                                 .arg(QString::fromUtf8(actionNames[action]),
                                      found.join(QStringLiteral("; ")))));
        if (step % PaintEvery == 0) {
            Form1->setUpdatesEnabled(true);
            QCoreApplication::processEvents();
            Form1->setUpdatesEnabled(false);
        }
    }
    Form1->setUpdatesEnabled(true);
    QCOMPARE(Fixture::TakeErrors(), QStringList());

    QStringList tally;
    for (int action = 0; action < ActionCount; ++action)
        tally << QStringLiteral("%1 %2")
                     .arg(QString::fromUtf8(actionNames[action]))
                     .arg(counted[action]);
    qInfo("%lld actions, %lld ticks, %lld passes started again, the ten-hour limit reached %d "
          "times: %s",
          actions, ticks, passes, stopwatch.limitsReached,
          qPrintable(tally.join(QStringLiteral(", "))));
    // A run that never ended a pass or reached the limit has not tried what comes then.
    if (actions >= 100000) {
        QVERIFY(passes > 0);
        QVERIFY(stopwatch.limitsReached > 0);
    }
}

int main(int argc, char **argv)
{
    // A million actions take longer than QtTest allows one test function by default, the more so
    // under the sanitizers; ctest's own timeout still applies.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "3600000");
    TestRandomRun test;
    return Fixture::Run(&test, argc, argv);
}
#include "tst_randomrun.moc"
