// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fakeinput.h"
#include "programdriver.h"
#include "quizmodel.h"
#include "windowplaces.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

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

using WindowPlaces::InWindow;

enum Button { K1 = 1, K2, K3, K4, Next, Again, Close };

QPoint centreOf(Button button)
{
    switch (button) {
    case Next:
        return WindowPlaces::ClickPoint(QStringLiteral("Btn_zd"));
    case Again:
        return WindowPlaces::ClickPoint(QStringLiteral("Btn_2"));
    case Close:
        return WindowPlaces::ClickPoint(QStringLiteral("Button2"));
    default:
        return WindowPlaces::ClickPoint(QStringLiteral("k%1").arg(int(button)));
    }
}

void press(QuizModel &quiz, Button button)
{
    switch (button) {
    case Next:
        quiz.next();
        break;
    case Again:
        quiz.again();
        break;
    case Close:
        break;
    default:
        quiz.answer(button);
    }
}

// A press the model says the window must answer visibly: a counter, the task or the pass moves.
Button visiblePress(const QuizModel &quiz)
{
    if (quiz.finished())
        return Again;
    if (quiz.answered())
        return Next;
    return Button(TaskSet::WrongOption(quiz.task));
}

// Presses that bring a fresh window to the state of the model one by one, the wrong answers
// where they leave no other trace.
QList<Button> pathTo(const QuizModel &quiz)
{
    QList<Button> path;
    const bool wrongOnShow = quiz.indicator != 0 && !quiz.lime;
    if (!wrongOnShow) {
        for (int n = 0; n < quiz.errors; ++n)
            path << Button(TaskSet::WrongOption(1));
    }
    for (int task = 1; task < quiz.task; ++task)
        path << Button(TaskSet::RightOption(task)) << Next;
    if (wrongOnShow) {
        for (int n = 0; n < quiz.errors; ++n)
            path << Button(quiz.indicator);
    } else if (quiz.indicator != 0) {
        path << Button(quiz.indicator);
    }
    if (quiz.message == QuizModel::Refused)
        path << Next;
    return path;
}

// Where the n-th slow click on a button goes: beside its centre, and never twice in a row on one
// spot, so that each slow click moves the pointer as a hand does.
QPoint slowly(Button button, qsizetype n)
{
    return centreOf(button) + (n % 2 == 0 ? QPoint(3, 1) : QPoint(-3, -1));
}

// The parts of the window that show the quiz's state. The buttons are left out: which of them
// has the focus or the pointer is not part of it.
struct Area
{
    const char *name;
    QRect area;
};

QList<Area> areas()
{
    const QRect k1 = InWindow(QStringLiteral("k1"));
    const QRect k4 = InWindow(QStringLiteral("k4"));
    const QRect ind = InWindow(QStringLiteral("ind"));
    // Inside a counter's box, where its number stands.
    const auto counter = [](const char *box) {
        return QRect(InWindow(QLatin1String(box)).topLeft() + QPoint(40, 20), QSize(180, 48));
    };
    return {
        {"heading", InWindow(QStringLiteral("Lbl_zad")).adjusted(0, 0, 16, 0)},
        {"task picture", QRect(InWindow(QStringLiteral("Shp_z")).topLeft(), QSize(740, 300))},
        {"задания", counter("GroupBox2")},
        {"выполнено", counter("GroupBox4")},
        {"ошибки", counter("GroupBox3")},
        {"indicator", QRect(QPoint(k1.left(), ind.top()), QPoint(k4.right(), ind.bottom()))},
        {"message", QRect(InWindow(QStringLiteral("L_ver")).topLeft(), QSize(300, 32))},
    };
}

QStringList differingAreas(const QImage &shot, const QImage &reference)
{
    QStringList differing;
    for (const Area &area : areas()) {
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
    // A fixed seed, so that a failure comes back on the next run; KALIMBARA_SEED tries others.
    bool fromEnvironment = false;
    quint32 seed = qEnvironmentVariable("KALIMBARA_SEED").toUInt(&fromEnvironment);
    if (!fromEnvironment)
        seed = 20061;
    QRandomGenerator random(seed);
    qInfo("seed %u (KALIMBARA_SEED repeats a run)", seed);

    // Mostly the right answer and "далее", so that passes end and "повторить" gets its turn.
    QuizModel quiz;
    QList<Button> burst;
    int passes = 0;
    while (burst.size() < 200) {
        Button button;
        const int roll = random.bounded(100);
        if (quiz.finished() && roll < 60)
            button = Again;
        else if (roll < 45)
            button = Button(TaskSet::RightOption(quiz.task));
        else if (roll < 75)
            button = Next;
        else
            button = Button(K1 + random.bounded(4));
        passes += button == Again && quiz.finished();
        press(quiz, button);
        burst << button;
    }

    auto program = std::make_unique<ProgramDriver>();
    QVERIFY(program->start());
    const QPoint client = program->clientGeometry().topLeft();
    for (Button button : burst) {
        FakeInput::clickAt(client + centreOf(button));
        // Each click taken by the server before the next is sent, so that the clicks reach the
        // buttons one by one however busy the machine; then a pause of a hundredth of a second,
        // a hundred clicks a second at the most, far beyond any pupil. With no pause the server
        // gives a whole run of clicks one time stamp.
        FakeInput::sync();
        QThread::msleep(10);
    }
    program->settle();
    const QImage afterBurst = program->grab();

    // The window still answers, at once and as the model says.
    const Button last = visiblePress(quiz);
    press(quiz, last);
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
          qPrintable(quiz.describe()));
    QVERIFY2(differing.isEmpty(),
             qPrintable(QStringLiteral("seed %1: %2 differ from %3")
                            .arg(seed)
                            .arg(differing.join(QStringLiteral(", ")), quiz.describe())));
}

QTEST_MAIN(TestE2EBurst)
#include "tst_e2e_burst.moc"
