// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programtest.h"
#include "taskset.h"
#include "windowplaces.h"
#include "windowshot.h"

#include <QDir>
#include <QTest>

// Whole passes through the real program, one by real clicks with one answer wrong, one by real
// keys as the desktop's keyboard order has them, read back from what is on screen.
class TestE2EPass : public ProgramTest
{
    Q_OBJECT

private slots:

    void wholePassWithOneWrongAnswer();
    void wholePassByKeys();
};

namespace {

using namespace WindowShot;
using WindowPlaces::ClickPoint;

QPoint answerButton(int option)
{
    return ClickPoint(QStringLiteral("k%1").arg(option));
}

const QPoint NextButton = ClickPoint(QStringLiteral("Btn_zd"));
const QPoint AgainButton = ClickPoint(QStringLiteral("Btn_2"));

// The tab stops in the desktop's order: Button1 (hidden under the answer group, where the focus
// starts), the four answer buttons, and "далее", or "повторить" in its place once the pass is
// done. "закрыть" and the stopwatch's buttons take no focus from Tab.
const QStringList TabStops = {"Button1", "k1", "k2", "k3", "k4", "Btn_zd"};

// Real Tab presses, keeping count of where they have taken the focus.
class Focus
{
public:
    explicit Focus(ProgramDriver &program) : program_(program) {}

    void tabTo(const QString &stop)
    {
        const qsizetype steps = (TabStops.indexOf(stop) - at_ + TabStops.size()) % TabStops.size();
        if (steps == 0)
            return;
        QStringList keys;
        for (qsizetype n = 0; n < steps; ++n)
            keys << QStringLiteral("Tab");
        program_.key(keys.join(QLatin1Char(' ')));
        at_ = TabStops.indexOf(stop);
    }

private:
    ProgramDriver &program_;
    qsizetype at_ = 0;
};

} // namespace

void TestE2EPass::wholePassWithOneWrongAnswer()
{
    constexpr int wrongTask = 3;
    constexpr int wrongOption = 3;

    const QImage start = program->grab();
    VERIFY_NO_PROBLEM(QStringLiteral("at start: "), IndicatorProblem(start, 0));
    VERIFY_NO_PROBLEM(QStringLiteral("at start: "),
                      FrameProblem(start, TaskSet::Of(1).frameHeight));
    QList<QImage> headings = {Part(start, Heading())};

    QImage shot = start;
    QImage oneError;
    for (int task = 1; task <= TaskSet::Pass; ++task) {
        const QString where = QStringLiteral("task %1: ").arg(task);
        if (task > 1) {
            program->click(NextButton);
            shot = program->grab();
            VERIFY_NO_PROBLEM(where, IndicatorProblem(shot, 0));
            VERIFY_NO_PROBLEM(where, FrameProblem(shot, TaskSet::Of(task).frameHeight));
            const QImage heading = Part(shot, Heading());
            QVERIFY2(!headings.contains(heading),
                     qPrintable(where + QStringLiteral("the heading is one shown before")));
            headings << heading;
        }
        if (task == wrongTask) {
            const QImage counters = Part(shot, Counters());
            program->click(answerButton(wrongOption));
            shot = program->grab();
            VERIFY_NO_PROBLEM(where, IndicatorProblem(shot, wrongOption, Red));
            QVERIFY2(RedIn(shot, Message()) > 40, qPrintable(where + QStringLiteral("no message")));
            QVERIFY2(Part(shot, Counters()) != counters,
                     qPrintable(where + QStringLiteral("the error is not counted")));
            oneError = Part(shot, Errors());
            // "далее" refuses while the answer is wrong, and the red indicator stays.
            program->click(NextButton);
            shot = program->grab();
            QCOMPARE(Part(shot, Heading()), headings.last());
            VERIFY_NO_PROBLEM(where, IndicatorProblem(shot, wrongOption, Red));
            VERIFY_NO_PROBLEM(where, FrameProblem(shot, TaskSet::Of(task).frameHeight));
        }
        const QImage beforeAnswer = shot;
        program->click(answerButton(TaskSet::RightOption(task)));
        shot = program->grab();
        VERIFY_NO_PROBLEM(where, IndicatorProblem(shot, TaskSet::RightOption(task)));
        QVERIFY2(RedIn(shot, Message()) == 0,
                 qPrintable(where + QStringLiteral("the message is not cleared")));
        QVERIFY2(Part(shot, Counters()) != Part(beforeAnswer, Counters()),
                 qPrintable(where + QStringLiteral("the right answer is not counted")));
        // Only the right answer to the last task enables "повторить".
        QCOMPARE(Part(shot, Again()) != Part(beforeAnswer, Again()), task == TaskSet::Pass);
    }
    if (const QByteArray dir = qgetenv("KALIMBARA_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("pass-end.png")));

    // The pass is finished: "далее" is disabled and task 6 stays on show.
    const QString finished = QStringLiteral("finished: ");
    program->click(NextButton);
    shot = program->grab();
    QCOMPARE(Part(shot, Heading()), headings.last());
    VERIFY_NO_PROBLEM(finished, FrameProblem(shot, TaskSet::Of(TaskSet::Pass).frameHeight));
    VERIFY_NO_PROBLEM(finished, IndicatorProblem(shot, TaskSet::RightOption(TaskSet::Pass)));

    // "повторить" brings task 1 back as the program opened, with the score at zero.
    const QString again = QStringLiteral("after повторить: ");
    program->click(AgainButton);
    shot = program->grab();
    VERIFY_NO_PROBLEM(again, IndicatorProblem(shot, 0));
    VERIFY_NO_PROBLEM(again, FrameProblem(shot, TaskSet::Of(1).frameHeight));
    QCOMPARE(Part(shot, Heading()), headings.first());
    QVERIFY(Part(shot, TaskArea()) == Part(start, TaskArea()));
    QVERIFY(Part(shot, Counters()) == Part(start, Counters()));
    QCOMPARE(RedIn(shot, Message()), 0);

    // The errors start again from zero: a wrong answer now counts as the first.
    program->click(answerButton(2));
    shot = program->grab();
    VERIFY_NO_PROBLEM(again, IndicatorProblem(shot, 2, Red));
    QVERIFY(Part(shot, Errors()) == oneError);
}

void TestE2EPass::wholePassByKeys()
{
    constexpr int wrongTask = 2;

    const QImage start = program->grab();
    QList<QImage> headings = {Part(start, Heading())};
    Focus focus(*program);
    QImage shot;
    for (int task = 1; task <= TaskSet::Pass; ++task) {
        const QString where = QStringLiteral("task %1: ").arg(task);
        const int right = TaskSet::RightOption(task);
        if (task == wrongTask) {
            // Each wrong answer in turn, by Enter: the red indicator goes along with the focus.
            for (int option = 1; option <= 4; ++option) {
                if (option == right)
                    continue;
                focus.tabTo(QStringLiteral("k%1").arg(option));
                program->key(QStringLiteral("Return"));
                VERIFY_NO_PROBLEM(where + QStringLiteral("Enter on k%1: ").arg(option),
                                  IndicatorProblem(program->grab(), option, Red));
            }
        }
        focus.tabTo(QStringLiteral("k%1").arg(right));
        program->key(QStringLiteral("space"));
        VERIFY_NO_PROBLEM(where + QStringLiteral("Space on k%1: ").arg(right),
                          IndicatorProblem(program->grab(), right));
        focus.tabTo(QStringLiteral("Btn_zd"));
        if (task < TaskSet::Pass) {
            program->key(QStringLiteral("space"));
            shot = program->grab();
            const QImage heading = Part(shot, Heading());
            QVERIFY2(!headings.contains(heading),
                     qPrintable(where + QStringLiteral("Space on далее did not move on")));
            headings << heading;
            VERIFY_NO_PROBLEM(where + QStringLiteral("далее: "), IndicatorProblem(shot, 0));
        }
    }
    // "повторить" has taken the place of "далее" in the order: Enter on it starts again.
    program->key(QStringLiteral("Return"));
    shot = program->grab();
    QVERIFY2(Part(shot, Heading()) == headings.first(), "Enter on повторить: not task 1");
    QVERIFY2(Part(shot, Counters()) == Part(start, Counters()), "Enter on повторить: the counters");
    VERIFY_NO_PROBLEM(QStringLiteral("after повторить by keys: "), IndicatorProblem(shot, 0));
}

QTEST_MAIN(TestE2EPass)
#include "tst_e2e_pass.moc"
