#include "programtest.h"
#include "taskset.h"
#include "windowplaces.h"

#include <QDir>
#include <QTest>

#include <memory>

// One whole pass through the real program with real clicks, one answer wrong, read back from
// what is on screen.
class TestE2EPass : public ProgramTest
{
    Q_OBJECT

private slots:

    void wholePassWithOneWrongAnswer();
};

namespace {

using WindowPlaces::ClickPoint;
using WindowPlaces::InWindow;

const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Silver(192, 192, 192);

const QRect Heading = InWindow(QStringLiteral("Lbl_zad"));
const QRect Message(InWindow(QStringLiteral("L_ver")).topLeft(), QSize(150, 27));
const QRect Counters =
    InWindow(QStringLiteral("GroupBox2")) | InWindow(QStringLiteral("GroupBox3"));
const QRect Errors = InWindow(QStringLiteral("GroupBox3"));
const QRect TaskArea(0, 0, 756, 398);
const QRect Again = InWindow(QStringLiteral("Btn_2"));

QPoint answerButton(int option)
{
    return ClickPoint(QStringLiteral("k%1").arg(option));
}

// The left edge of answer button k1 to k4 in the client area, which the indicator takes.
int buttonLeft(int option)
{
    return InWindow(QStringLiteral("k%1").arg(option)).left();
}

const QPoint NextButton = ClickPoint(QStringLiteral("Btn_zd"));
const QPoint AgainButton = ClickPoint(QStringLiteral("Btn_2"));

// What is wrong with the indicator area above the button at left: the panel in colour with its
// black one-pixel frame, or white where no indicator is.
QString indicatorProblem(const QImage &shot, int left, const QColor *color)
{
    const QRect ind = InWindow(QStringLiteral("ind"));
    const QRect area(QPoint(left, ind.top()), ind.size());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool edge =
                x == area.left() || x == area.right() || y == area.top() || y == area.bottom();
            const QColor wanted = !color ? White : edge ? Black : *color;
            const QColor found = shot.pixelColor(x, y);
            if (found != wanted)
                return QStringLiteral("at left %1, pixel (%2, %3) is %4, expected %5")
                    .arg(left)
                    .arg(x)
                    .arg(y)
                    .arg(found.name(), wanted.name());
        }
    }
    return QString();
}

// The indicator shows above the button at left in that colour, and nowhere else; left 0 for none.
QString indicatorShows(const QImage &shot, int left, const QColor &color = Lime)
{
    for (int option = 1; option <= 4; ++option) {
        const bool here = buttonLeft(option) == left;
        const QString problem = indicatorProblem(shot, buttonLeft(option), here ? &color : nullptr);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

// The silver frame around the task picture ends on its bottom line, y 40 + height - 1.
QString frameProblem(const QImage &shot, int height)
{
    const int bottom = 40 + height - 1;
    for (int x : {16, 300, 755}) {
        if (shot.pixelColor(x, bottom) != Silver)
            return QStringLiteral("(%1, %2) is not silver").arg(x).arg(bottom);
    }
    if (shot.pixelColor(300, bottom - 1) != White || shot.pixelColor(300, bottom + 1) != White)
        return QStringLiteral("no white on either side of the bottom line %1").arg(bottom);
    return QString();
}

int redIn(const QImage &shot, const QRect &area)
{
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return red;
}

} // namespace

// Fails with the problem that a check found, if it found one.
#define VERIFY_NO_PROBLEM(where, check)                                                            \
    do {                                                                                           \
        const QString problem = (check);                                                           \
        QVERIFY2(problem.isEmpty(), qPrintable((where) + problem));                                \
    } while (false)

void TestE2EPass::wholePassWithOneWrongAnswer()
{
    constexpr int wrongTask = 3;
    constexpr int wrongOption = 3;

    const QImage start = program->grab();
    VERIFY_NO_PROBLEM(QStringLiteral("at start: "), indicatorShows(start, 0));
    VERIFY_NO_PROBLEM(QStringLiteral("at start: "),
                      frameProblem(start, TaskSet::Of(1).frameHeight));
    QList<QImage> headings = {start.copy(Heading)};

    QImage shot = start;
    QImage oneError;
    for (int task = 1; task <= TaskSet::Pass; ++task) {
        const QString where = QStringLiteral("task %1: ").arg(task);
        if (task > 1) {
            program->click(NextButton);
            shot = program->grab();
            VERIFY_NO_PROBLEM(where, indicatorShows(shot, 0));
            VERIFY_NO_PROBLEM(where, frameProblem(shot, TaskSet::Of(task).frameHeight));
            const QImage heading = shot.copy(Heading);
            QVERIFY2(!headings.contains(heading),
                     qPrintable(where + QStringLiteral("the heading is one shown before")));
            headings << heading;
        }
        if (task == wrongTask) {
            const QImage counters = shot.copy(Counters);
            program->click(answerButton(wrongOption));
            shot = program->grab();
            VERIFY_NO_PROBLEM(where, indicatorShows(shot, buttonLeft(wrongOption), Red));
            QVERIFY2(redIn(shot, Message) > 40, qPrintable(where + QStringLiteral("no message")));
            QVERIFY2(shot.copy(Counters) != counters,
                     qPrintable(where + QStringLiteral("the error is not counted")));
            oneError = shot.copy(Errors);
            // "далее" refuses while the answer is wrong, and the red indicator stays.
            program->click(NextButton);
            shot = program->grab();
            QCOMPARE(shot.copy(Heading), headings.last());
            VERIFY_NO_PROBLEM(where, indicatorShows(shot, buttonLeft(wrongOption), Red));
            VERIFY_NO_PROBLEM(where, frameProblem(shot, TaskSet::Of(task).frameHeight));
        }
        const QImage beforeAnswer = shot;
        program->click(answerButton(TaskSet::RightOption(task)));
        shot = program->grab();
        VERIFY_NO_PROBLEM(where, indicatorShows(shot, buttonLeft(TaskSet::RightOption(task))));
        QVERIFY2(redIn(shot, Message) == 0,
                 qPrintable(where + QStringLiteral("the message is not cleared")));
        QVERIFY2(shot.copy(Counters) != beforeAnswer.copy(Counters),
                 qPrintable(where + QStringLiteral("the right answer is not counted")));
        // Only the right answer to the last task enables "повторить".
        QCOMPARE(shot.copy(Again) != beforeAnswer.copy(Again), task == TaskSet::Pass);
    }
    if (const QByteArray dir = qgetenv("KALIMBARA_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("pass-end.png")));

    // The pass is finished: "далее" is disabled and task 6 stays on show.
    const QString finished = QStringLiteral("finished: ");
    program->click(NextButton);
    shot = program->grab();
    QCOMPARE(shot.copy(Heading), headings.last());
    VERIFY_NO_PROBLEM(finished, frameProblem(shot, TaskSet::Of(TaskSet::Pass).frameHeight));
    VERIFY_NO_PROBLEM(finished,
                      indicatorShows(shot, buttonLeft(TaskSet::RightOption(TaskSet::Pass))));

    // "повторить" brings task 1 back as the program opened, with the score at zero.
    const QString again = QStringLiteral("after повторить: ");
    program->click(AgainButton);
    shot = program->grab();
    VERIFY_NO_PROBLEM(again, indicatorShows(shot, 0));
    VERIFY_NO_PROBLEM(again, frameProblem(shot, TaskSet::Of(1).frameHeight));
    QCOMPARE(shot.copy(Heading), headings.first());
    QVERIFY(shot.copy(TaskArea) == start.copy(TaskArea));
    QVERIFY(shot.copy(Counters) == start.copy(Counters));
    QCOMPARE(redIn(shot, Message), 0);

    // The errors start again from zero: a wrong answer now counts as the first.
    program->click(answerButton(2));
    shot = program->grab();
    VERIFY_NO_PROBLEM(again, indicatorShows(shot, buttonLeft(2), Red));
    QVERIFY(shot.copy(Errors) == oneError);
}

QTEST_MAIN(TestE2EPass)
#include "tst_e2e_pass.moc"
