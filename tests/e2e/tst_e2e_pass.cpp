#include "programdriver.h"

#include <QDir>
#include <QTest>

#include <memory>

// One whole pass through the real program with real clicks, one answer wrong, read back from
// what is on screen.
class TestE2EPass : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        program = std::make_unique<ProgramDriver>();
        QVERIFY(program->start());
    }
    void cleanup() { program.reset(); }

    void wholePassWithOneWrongAnswer();

private:
    std::unique_ptr<ProgramDriver> program;
};

namespace {

// The answer group's place in the client area, and the indicator's place in the group.
constexpr QPoint Group(16, 398);
constexpr int IndicatorTop = 13;
constexpr QSize IndicatorSize(27, 5);
constexpr int ButtonLeft[] = {0, 292, 332, 370, 408};

const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Silver(192, 192, 192);

const QRect Heading(624, 10, 114, 27);
const QRect Message(Group.x() + 288, Group.y() + 58, 150, 27);
const QRect Counters(760, 30, 231, 217);
const QRect Errors(760, 174, 231, 73);
const QRect TaskArea(0, 0, 756, 398);
const QRect Again(Group.x() + 606, Group.y() + 55, 118, 25);

QPoint answerButton(int option)
{
    return Group + QPoint(ButtonLeft[option] + 14, 20 + 14);
}

const QPoint NextButton = Group + QPoint(606 + 59, 20 + 13);
const QPoint AgainButton = Group + QPoint(606 + 59, 55 + 12);

// What is wrong with the indicator area above the button at left: the panel in colour with its
// black one-pixel frame, or white where no indicator is.
QString indicatorProblem(const QImage &shot, int left, const QColor *color)
{
    const QRect area(Group + QPoint(left, IndicatorTop), IndicatorSize);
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
        const bool here = ButtonLeft[option] == left;
        const QString problem = indicatorProblem(shot, ButtonLeft[option], here ? &color : nullptr);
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
    constexpr int right[] = {0, 1, 2, 2, 1, 3, 3};
    constexpr int frame[] = {0, 208, 205, 257, 249, 253, 247};
    constexpr int wrongTask = 3;
    constexpr int wrongOption = 3;

    const QImage start = program->grab();
    VERIFY_NO_PROBLEM(QStringLiteral("at start: "), indicatorShows(start, 0));
    VERIFY_NO_PROBLEM(QStringLiteral("at start: "), frameProblem(start, frame[1]));
    QList<QImage> headings = {start.copy(Heading)};

    QImage shot = start;
    QImage oneError;
    for (int task = 1; task <= 6; ++task) {
        const QString where = QStringLiteral("task %1: ").arg(task);
        if (task > 1) {
            program->click(NextButton);
            shot = program->grab();
            VERIFY_NO_PROBLEM(where, indicatorShows(shot, 0));
            VERIFY_NO_PROBLEM(where, frameProblem(shot, frame[task]));
            const QImage heading = shot.copy(Heading);
            QVERIFY2(!headings.contains(heading),
                     qPrintable(where + QStringLiteral("the heading is one shown before")));
            headings << heading;
        }
        if (task == wrongTask) {
            const QImage counters = shot.copy(Counters);
            program->click(answerButton(wrongOption));
            shot = program->grab();
            VERIFY_NO_PROBLEM(where, indicatorShows(shot, ButtonLeft[wrongOption], Red));
            QVERIFY2(redIn(shot, Message) > 40, qPrintable(where + QStringLiteral("no message")));
            QVERIFY2(shot.copy(Counters) != counters,
                     qPrintable(where + QStringLiteral("the error is not counted")));
            oneError = shot.copy(Errors);
            // "далее" refuses while the answer is wrong, and the red indicator stays.
            program->click(NextButton);
            shot = program->grab();
            QCOMPARE(shot.copy(Heading), headings.last());
            VERIFY_NO_PROBLEM(where, indicatorShows(shot, ButtonLeft[wrongOption], Red));
            VERIFY_NO_PROBLEM(where, frameProblem(shot, frame[task]));
        }
        const QImage beforeAnswer = shot;
        program->click(answerButton(right[task]));
        shot = program->grab();
        VERIFY_NO_PROBLEM(where, indicatorShows(shot, ButtonLeft[right[task]]));
        QVERIFY2(redIn(shot, Message) == 0,
                 qPrintable(where + QStringLiteral("the message is not cleared")));
        QVERIFY2(shot.copy(Counters) != beforeAnswer.copy(Counters),
                 qPrintable(where + QStringLiteral("the right answer is not counted")));
        // Only the right answer to the last task enables "повторить".
        QCOMPARE(shot.copy(Again) != beforeAnswer.copy(Again), task == 6);
    }
    if (const QByteArray dir = qgetenv("KALIMBARA_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("pass-end.png")));

    // The pass is finished: "далее" is disabled and task 6 stays on show.
    const QString finished = QStringLiteral("finished: ");
    program->click(NextButton);
    shot = program->grab();
    QCOMPARE(shot.copy(Heading), headings.last());
    VERIFY_NO_PROBLEM(finished, frameProblem(shot, frame[6]));
    VERIFY_NO_PROBLEM(finished, indicatorShows(shot, ButtonLeft[right[6]]));

    // "повторить" brings task 1 back as the program opened, with the score at zero.
    const QString again = QStringLiteral("after повторить: ");
    program->click(AgainButton);
    shot = program->grab();
    VERIFY_NO_PROBLEM(again, indicatorShows(shot, 0));
    VERIFY_NO_PROBLEM(again, frameProblem(shot, frame[1]));
    QCOMPARE(shot.copy(Heading), headings.first());
    QVERIFY(shot.copy(TaskArea) == start.copy(TaskArea));
    QVERIFY(shot.copy(Counters) == start.copy(Counters));
    QCOMPARE(redIn(shot, Message), 0);

    // The errors start again from zero: a wrong answer now counts as the first.
    program->click(answerButton(2));
    shot = program->grab();
    VERIFY_NO_PROBLEM(again, indicatorShows(shot, ButtonLeft[2], Red));
    QVERIFY(shot.copy(Errors) == oneError);
}

QTEST_MAIN(TestE2EPass)
#include "tst_e2e_pass.moc"
