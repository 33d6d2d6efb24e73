#include "programdriver.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

// Two hundred real clicks as fast as the X server takes them, on the answer buttons, "далее" and
// "повторить": the program misses none. What a model of the quiz says the window must show is
// compared, area by area, with the same program brought to that state by slow clicks.
class TestE2EBurst : public QObject
{
    Q_OBJECT

private slots:
    void burstOfClicksIsCountedInFull();
};

namespace {

constexpr QPoint Group(16, 398);
constexpr int ButtonLeft[] = {0, 292, 332, 370, 408};
constexpr int RightAnswer[] = {0, 1, 2, 2, 1, 3, 3};
constexpr int TaskCount = 6;

enum Button { K1 = 1, K2, K3, K4, Next, Again, Close };

QPoint centreOf(Button button)
{
    switch (button) {
    case Next:
        return Group + QPoint(606 + 59, 20 + 13);
    case Again:
        return Group + QPoint(606 + 59, 55 + 12);
    case Close:
        return Group + QPoint(606 + 59, 95 + 12);
    default:
        return Group + QPoint(ButtonLeft[button] + 14, 20 + 14);
    }
}

// The quiz as the pupil sees it.
struct Quiz
{
    int task = 1;
    int done = 0;
    int errors = 0;
    int indicator = 0; // the option the indicator stands above; 0 while hidden
    bool lime = false;
    enum Message { None, Wrong, NotDone } message = None;

    bool finished() const { return task == TaskCount && lime && indicator != 0; }

    void press(Button button)
    {
        switch (button) {
        case Next:
            if (finished())
                return; // "далее" is disabled
            if (indicator == 0 || !lime) {
                message = NotDone;
                return;
            }
            ++task;
            indicator = 0;
            return;
        case Again:
            if (!finished())
                return; // "повторить" is disabled
            *this = Quiz();
            return;
        case Close:
            return;
        default:
            if (indicator != 0 && lime)
                return;
            indicator = button;
            lime = button == RightAnswer[task];
            if (lime) {
                message = None;
                ++done;
            } else {
                message = Wrong;
                ++errors;
            }
        }
    }
};

// A press the model says the window must answer visibly: a counter, the task or the pass moves.
Button wrongFor(int task)
{
    return Button(RightAnswer[task] == K4 ? K3 : K4);
}

Button visiblePress(const Quiz &quiz)
{
    if (quiz.finished())
        return Again;
    if (quiz.indicator != 0 && quiz.lime)
        return Next;
    return wrongFor(quiz.task);
}

// Presses that bring a fresh window to the state of the model one by one, the wrong answers
// where they leave no other trace.
QList<Button> pathTo(const Quiz &quiz)
{
    QList<Button> path;
    const bool wrongOnShow = quiz.indicator != 0 && !quiz.lime;
    if (!wrongOnShow) {
        for (int n = 0; n < quiz.errors; ++n)
            path << wrongFor(1);
    }
    for (int task = 1; task < quiz.task; ++task)
        path << Button(RightAnswer[task]) << Next;
    if (wrongOnShow) {
        for (int n = 0; n < quiz.errors; ++n)
            path << Button(quiz.indicator);
    } else if (quiz.indicator != 0) {
        path << Button(quiz.indicator);
    }
    if (quiz.message == Quiz::NotDone)
        path << Next;
    return path;
}

// Where the n-th slow click on a button goes: never twice in a row on one spot, since the
// driver's wait for the pointer to arrive there would never end.
QPoint slowly(Button button, qsizetype n)
{
    return centreOf(button) + (n % 2 == 0 ? QPoint(3, 1) : QPoint(-3, -1));
}

QString describe(const Quiz &quiz)
{
    const char *const messages[] = {"none", "неверно", "не выполнено"};
    return QStringLiteral("task %1, %2 right, %3 wrong, indicator %4, message %5")
        .arg(quiz.task)
        .arg(quiz.done)
        .arg(quiz.errors)
        .arg(quiz.indicator == 0
                 ? QStringLiteral("hidden")
                 : QStringLiteral("%1 over %2").arg(quiz.lime ? "lime" : "red").arg(quiz.indicator))
        .arg(QString::fromUtf8(messages[quiz.message]));
}

// The parts of the window that show the quiz's state. The buttons are left out: which of them
// has the focus or the pointer is not part of it.
const struct
{
    const char *name;
    QRect area;
} Areas[] = {
    {"heading", QRect(624, 10, 130, 27)},
    {"task picture", QRect(16, 40, 740, 300)},
    {"задания", QRect(760 + 40, 30 + 20, 180, 48)},
    {"выполнено", QRect(760 + 40, 102 + 20, 180, 48)},
    {"ошибки", QRect(760 + 40, 174 + 20, 180, 48)},
    {"indicator", QRect(Group + QPoint(280, 8), QSize(170, 11))},
    {"message", QRect(Group + QPoint(286, 56), QSize(300, 32))},
};

QStringList differingAreas(const QImage &shot, const QImage &reference)
{
    QStringList differing;
    for (const auto &area : Areas) {
        if (shot.copy(area.area) != reference.copy(area.area))
            differing << QString::fromUtf8(area.name);
    }
    return differing;
}

void saveForInspection(const QImage &shot, const QString &name)
{
    if (const QByteArray dir = qgetenv("KALIMBARA_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

} // namespace

void TestE2EBurst::burstOfClicksIsCountedInFull()
{
    bool fromEnvironment = false;
    quint32 seed = qEnvironmentVariable("KALIMBARA_SEED").toUInt(&fromEnvironment);
    if (!fromEnvironment)
        seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("seed %u (KALIMBARA_SEED repeats a run)", seed);

    // Mostly the right answer and "далее", so that passes end and "повторить" gets its turn.
    Quiz quiz;
    QList<Button> burst;
    int passes = 0;
    while (burst.size() < 200) {
        Button button;
        const int roll = random.bounded(100);
        if (quiz.finished() && roll < 60)
            button = Again;
        else if (roll < 45)
            button = Button(RightAnswer[quiz.task]);
        else if (roll < 75)
            button = Next;
        else
            button = Button(K1 + random.bounded(4));
        passes += button == Again && quiz.finished();
        quiz.press(button);
        burst << button;
    }

    auto program = std::make_unique<ProgramDriver>();
    QVERIFY(program->start());
    const QString window = ProgramDriver::xdotool(
        {"search", "--onlyvisible", "--name", QStringLiteral("^КАЛИМБАРА$")});
    QVERIFY(!window.isEmpty() && !window.contains(QLatin1Char('\n')));
    // Where the client area lies in the X window, which also holds the frame of a window that
    // draws its frame itself.
    const QPoint client = program->clientGeometry().topLeft() - program->windowGeometry().topLeft();
    QStringList clicks;
    for (Button button : burst) {
        const QPoint at = client + centreOf(button);
        // A hundred clicks a second, far beyond any pupil: xdotool's own pause after a click is a
        // tenth of a second. With no pause at all the X server gives a whole run of clicks one
        // time stamp, and they no longer reach the buttons they were made on.
        clicks << "mousemove"
               << "--window" << window << QString::number(at.x()) << QString::number(at.y())
               << "click"
               << "--delay"
               << "0"
               << "1"
               << "sleep"
               << "0.01";
    }
    int exitCode = -1;
    ProgramDriver::xdotool(clicks, &exitCode);
    QCOMPARE(exitCode, 0);
    program->settle();
    const QImage afterBurst = program->grab();

    // The window still answers, at once and as the model says.
    const Button last = visiblePress(quiz);
    quiz.press(last);
    program->click(slowly(last, 0));
    const QImage shot = program->grab();
    QVERIFY2(differingAreas(shot, afterBurst).size() > 0,
             "a press after the burst changed nothing");
    program->click(slowly(Close, 1));
    QCOMPARE(program->waitForExit(), 0);
    program.reset();

    const QList<Button> path = pathTo(quiz);
    auto reference = std::make_unique<ProgramDriver>();
    QVERIFY(reference->start());
    for (qsizetype n = 0; n < path.size(); ++n)
        reference->click(slowly(path[n], n));
    const QImage expected = reference->grab();

    const QStringList differing = differingAreas(shot, expected);
    if (!differing.isEmpty()) {
        saveForInspection(afterBurst, QStringLiteral("burst-clicked.png"));
        saveForInspection(shot, QStringLiteral("burst.png"));
        saveForInspection(expected, QStringLiteral("burst-expected.png"));
    }
    qInfo("%lld clicks, %d passes started again, then %s: %s", qlonglong(burst.size()), passes,
          last == Again  ? "повторить"
          : last == Next ? "далее"
                         : "a wrong answer",
          qPrintable(describe(quiz)));
    QVERIFY2(differing.isEmpty(),
             qPrintable(QStringLiteral("seed %1: %2 differ from %3")
                            .arg(seed)
                            .arg(differing.join(QStringLiteral(", ")), describe(quiz))));
}

QTEST_MAIN(TestE2EBurst)
#include "tst_e2e_burst.moc"
