#include "faketimersource.h"
#include "formfixture.h"

#include "toolkit/sysutils.h"

#include <QRandomGenerator>

#include <algorithm>

// A long run of random presses, keys and ticks on the real window: after every action the task
// sequence keeps its rules and the stopwatch shows what its counters hold.
class TestRandomRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FakeTimerSource::install();
        Fixture::CreateMainForm();
        Fixture::ShowMainForm();
    }
    void cleanupTestCase()
    {
        Fixture::DestroyMainForm();
        FakeTimerSource::uninstall();
    }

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

TImage *taskHolder(int n)
{
    TImage *const holders[] = {Form1->Img_z1, Form1->Img_z2, Form1->Img_z3,
                               Form1->Img_z4, Form1->Img_z5, Form1->Img_z6};
    return holders[n - 1];
}

TImage *glyph(int n)
{
    TImage *const glyphs[] = {Form1->Img_0, Form1->Img_1, Form1->Img_2, Form1->Img_3, Form1->Img_4,
                              Form1->Img_5, Form1->Img_6, Form1->Img_7, Form1->Img_8, Form1->Img_9};
    return glyphs[n];
}

// The stopwatch as the pupil sees it: the tenths counted since the last reset, and whether it
// runs. Only the time, not the program's own counters, is kept here.
struct Stopwatch
{
    int tenths = 0;
    bool running = false;

    int limitsReached = 0;

    void tick()
    {
        if (!running)
            return;
        if (++tenths == TenHours) {
            tenths = 0;
            running = false;
            ++limitsReached;
        }
    }
    void reset()
    {
        tenths = 0;
        running = false;
    }
};

// The first rule the window breaks now, or an empty string.
QString brokenRule(const Stopwatch &stopwatch)
{
    if (TaskCount != 6)
        return QStringLiteral("TaskCount %1").arg(TaskCount);
    if (TaskNo < 1 || TaskNo > TaskCount)
        return QStringLiteral("TaskNo %1").arg(TaskNo);
    const bool lime = Form1->ind->Visible() && Form1->ind->Color() == clLime;
    if ((Answered == 1) != lime)
        return QStringLiteral("Answered %1 with the indicator %2")
            .arg(Answered)
            .arg(lime ? "lime" : "not lime");
    if (Answered != 0 && Answered != 1)
        return QStringLiteral("Answered %1").arg(Answered);
    if (DoneCount != TaskNo - 1 + Answered)
        return QStringLiteral("DoneCount %1 on task %2, Answered %3")
            .arg(DoneCount)
            .arg(TaskNo)
            .arg(Answered);
    if (Form1->Btn_zd->Enabled() == Form1->Btn_2->Enabled())
        return QStringLiteral("далее and повторить both %1")
            .arg(Form1->Btn_zd->Enabled() ? "enabled" : "disabled");
    if (Form1->Btn_2->Enabled() != (TaskNo == TaskCount && Answered == 1))
        return QStringLiteral("повторить enabled %1 on task %2, Answered %3")
            .arg(Form1->Btn_2->Enabled())
            .arg(TaskNo)
            .arg(Answered);
    if (Form1->Lbl_zad->Caption() != QStringLiteral("Задание  ") + IntToStr(TaskNo))
        return QStringLiteral("heading \"%1\" on task %2")
            .arg(Form1->Lbl_zad->Caption())
            .arg(TaskNo);
    if (Form1->Lbl_nz->Caption() != IntToStr(TaskNo))
        return QStringLiteral("Lbl_nz \"%1\", TaskNo %2").arg(Form1->Lbl_nz->Caption()).arg(TaskNo);
    if (Form1->Lbl_np->Caption() != IntToStr(DoneCount))
        return QStringLiteral("Lbl_np \"%1\", DoneCount %2")
            .arg(Form1->Lbl_np->Caption())
            .arg(DoneCount);
    if (Form1->Lbl_nn->Caption() != IntToStr(ErrorCount))
        return QStringLiteral("Lbl_nn \"%1\", ErrorCount %2")
            .arg(Form1->Lbl_nn->Caption())
            .arg(ErrorCount);
    if (Form1->Img_zad->Picture()->Graphic() != taskHolder(TaskNo)->Picture()->Graphic() ||
        RightAnswer != taskHolder(TaskNo)->Tag())
        return QStringLiteral("task %1 is not the one on show").arg(TaskNo);

    const struct
    {
        const char *name;
        int32_t value;
        int limit;
        TImage *image;
    } digits[] = {{"Cnt_s01", Cnt_s01, 10, Form1->Img_s_01}, {"Cnt_se", Cnt_se, 10, Form1->Img_se},
                  {"Cnt_sd", Cnt_sd, 6, Form1->Img_sd},      {"Cnt_me", Cnt_me, 10, Form1->Img_me},
                  {"Cnt_md", Cnt_md, 6, Form1->Img_md},      {"Cnt_he", Cnt_he, 10, Form1->Img_he}};
    for (const auto &digit : digits) {
        if (digit.value < 0 || digit.value >= digit.limit)
            return QStringLiteral("%1 %2").arg(digit.name).arg(digit.value);
        if (digit.image->Picture()->Graphic() != glyph(digit.value)->Picture()->Graphic())
            return QStringLiteral("%1 does not show the glyph of %2")
                .arg(digit.image->objectName())
                .arg(digit.value);
    }
    const int shown =
        Cnt_s01 + 10 * Cnt_se + 100 * Cnt_sd + 600 * Cnt_me + 6000 * Cnt_md + 36000 * Cnt_he;
    if (shown != stopwatch.tenths || Form1->Timer1->Enabled() != stopwatch.running)
        return QStringLiteral("stopwatch at %1 tenths, %2; %3 tenths, %4 expected")
            .arg(shown)
            .arg(Form1->Timer1->Enabled() ? "running" : "stopped")
            .arg(stopwatch.tenths)
            .arg(stopwatch.running ? "running" : "stopped");
    return QString();
}

void keyOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget *>(Form1), key, modifiers);
}

// The stopwatch sees a press of "повторить" whichever way it comes.
void pressed(QWidget *button, Stopwatch &stopwatch)
{
    if (button == Form1->Btn_2)
        stopwatch.reset();
}

// How many intervals one "tick" action lets pass: mostly one, now and then enough to carry into
// the minutes, and rarely enough to bring a running stopwatch to within a few tenths of its
// ten-hour limit or just past it.
int intervalsFor(QRandomGenerator &random, const Stopwatch &stopwatch)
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
    const quint32 seed =
        quint32(envNumber("KALIMBARA_SEED", QRandomGenerator::global()->generate()));
    const qint64 actions = envNumber("KALIMBARA_ACTIONS", 1000000);
    qInfo("seed %u, %lld actions (KALIMBARA_SEED and KALIMBARA_ACTIONS repeat a run)", seed,
          actions);
    QRandomGenerator random(seed);

    Stopwatch stopwatch;
    qint64 ticks = 0;
    qint64 passes = 0;
    qint64 counted[ActionCount] = {};
    for (qint64 step = 1; step <= actions; ++step) {
        Action action = Action(random.bounded(int(ActionCount)));
        if (action == Again && !Form1->Btn_2->Enabled())
            action = Next;
        ++counted[action];
        const bool finishedBefore = Form1->Btn_2->Enabled();
        switch (action) {
        case Answer1:
        case Answer2:
        case Answer3:
        case Answer4: {
            TButton *const answers[] = {Form1->k1, Form1->k2, Form1->k3, Form1->k4};
            QTest::mouseClick(answers[action - Answer1], Qt::LeftButton);
            break;
        }
        case Next:
            QTest::mouseClick(Form1->Btn_zd, Qt::LeftButton);
            break;
        case Again:
            QTest::mouseClick(Form1->Btn_2, Qt::LeftButton);
            stopwatch.reset();
            break;
        case Start:
            QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
            stopwatch.running = true;
            break;
        case Pause:
            QTest::mouseClick(Form1->SpeedButton2, Qt::LeftButton);
            stopwatch.running = false;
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
            pressed(focus, stopwatch);
            break;
        }
        case ActionCount:
            break;
        }
        passes += finishedBefore && !Form1->Btn_2->Enabled();

        const QString broken = brokenRule(stopwatch);
        if (!broken.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1, step %2 (%3): %4")
                                 .arg(seed)
                                 .arg(step)
                                 .arg(QString::fromUtf8(actionNames[action]), broken)));
        if (step % 64 == 0)
            QCoreApplication::processEvents();
    }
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
    // A full run that never ended a pass or reached the limit has not tried what comes then.
    if (actions >= 1000000) {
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
