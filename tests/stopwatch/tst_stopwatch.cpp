// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "faketimersource.h"
#include "formfixture.h"
#include "windowcheck.h"

#include <QHash>
#include <QSet>

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    QSet<QString> painted() const
    {
        QSet<QString> names;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            names << it.key()->objectName();
        return names;
    }
    QHash<QObject *, int> counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        return false;
    }
};

// The stopwatch of the main window, its timer driven by a clock the test moves.
class TestStopwatch : public FormTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { FakeTimerSource::uninstall(); }
    void cleanup();

    void opensStoppedAtZero();
    void ticksShow_data();
    void ticksShow();
    void startCountsATenthEachInterval();
    void startTwiceCountsAsOnce();
    void pauseHoldsTheTime();
    void pauseThenStartGoesOnFromTheTimeShown();
    void reset_data();
    void reset();
    void restart_data();
    void restart();
    void quizLeavesTheStopwatchAlone_data();
    void quizLeavesTheStopwatchAlone();
    void startAfterTheHoursLimitCountsFromZero();
    void startWithoutATimer();
    void onlyChangedDigitsRepaint_data();
    void onlyChangedDigitsRepaint();

private:
    void addStates();
    void enterState(const QString &state);
};

static void press(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

static void pressStart()
{
    press(Form1->SpeedButton1);
}

static void pressPause()
{
    press(Form1->SpeedButton2);
}

using WindowCheck::CountedTime;
using WindowCheck::Glyph;
using WindowCheck::ShownTime;

void TestStopwatch::initTestCase()
{
    FakeTimerSource::install();
    // The digits are told apart by their glyphs, so the glyphs must differ.
    Fixture::CreateMainForm();
    for (int a = 0; a < 10; ++a) {
        QVERIFY(Glyph(a)->Picture()->Graphic());
        for (int b = 0; b < a; ++b)
            QVERIFY(Glyph(a)->Picture()->Graphic()->image() !=
                    Glyph(b)->Picture()->Graphic()->image());
    }
}

void TestStopwatch::cleanup()
{
    FakeTimerSource::setAvailable(true);
    FormTest::cleanup();
}

void TestStopwatch::opensStoppedAtZero()
{
    QCOMPARE(Form1->Timer1->Interval(), 100);
    QVERIFY(!Form1->Timer1->Enabled());
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.0"));
    QCOMPARE(CountedTime(), QStringLiteral("0.00.00.0"));
    pressPause();
    press(Form1->Button3);
    FakeTimerSource::advance(10 * Tenth);
    QVERIFY(!Form1->Timer1->Enabled());
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.0"));
}

void TestStopwatch::ticksShow_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("running");
    QTest::newRow("1") << 1 << "0.00.00.1" << true;
    QTest::newRow("10") << 10 << "0.00.01.0" << true;
    QTest::newRow("599") << 599 << "0.00.59.9" << true;
    QTest::newRow("600") << 600 << "0.01.00.0" << true;
    QTest::newRow("6000") << 6000 << "0.10.00.0" << true;
    QTest::newRow("35999") << 35999 << "0.59.59.9" << true;
    QTest::newRow("36000") << 36000 << "1.00.00.0" << true;
    QTest::newRow("359999") << 359999 << "9.59.59.9" << true;
    QTest::newRow("360000: the hours limit") << TenHours << "0.00.00.0" << false;
}

void TestStopwatch::ticksShow()
{
    QFETCH(int, ticks);
    QFETCH(QString, time);
    QFETCH(bool, running);
    pressStart();
    FakeTimerSource::advance(ticks * Tenth);
    QCOMPARE(ShownTime(), time);
    QCOMPARE(CountedTime(), time);
    QCOMPARE(Form1->Timer1->Enabled(), running);
}

void TestStopwatch::startCountsATenthEachInterval()
{
    pressStart();
    QVERIFY(Form1->Timer1->Enabled());
    FakeTimerSource::advance(Tenth - 1);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.0"));
    FakeTimerSource::advance(1);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.1"));
    FakeTimerSource::advance(25 * Tenth);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.02.6"));
}

void TestStopwatch::startTwiceCountsAsOnce()
{
    pressStart();
    FakeTimerSource::advance(Tenth / 2);
    pressStart();
    // Neither a fresh interval from the second press nor a second stream of ticks.
    FakeTimerSource::advance(Tenth / 2);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.1"));
    FakeTimerSource::advance(99 * Tenth);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.10.0"));
}

void TestStopwatch::pauseHoldsTheTime()
{
    pressStart();
    FakeTimerSource::advance(125 * Tenth + Tenth / 2);
    pressPause();
    QVERIFY(!Form1->Timer1->Enabled());
    FakeTimerSource::advance(100 * Tenth);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.12.5"));
    QCOMPARE(CountedTime(), QStringLiteral("0.00.12.5"));
    pressPause();
    QCOMPARE(ShownTime(), QStringLiteral("0.00.12.5"));
}

void TestStopwatch::pauseThenStartGoesOnFromTheTimeShown()
{
    pressStart();
    FakeTimerSource::advance(12 * Tenth + Tenth * 9 / 10);
    pressPause();
    FakeTimerSource::advance(Tenth * 3 / 10);
    pressStart();
    // The 90 ms before the pause are not counted: a full interval from the press.
    FakeTimerSource::advance(Tenth - 1);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.01.2"));
    FakeTimerSource::advance(1);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.01.3"));
}

void TestStopwatch::addStates()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("zero") << "zero";
    QTest::newRow("running") << "running";
    QTest::newRow("paused") << "paused";
}

// Zero as the window opens; running at 0.00.01.2; paused at 0.00.01.2.
void TestStopwatch::enterState(const QString &state)
{
    if (state == QLatin1String("zero"))
        return;
    pressStart();
    FakeTimerSource::advance(12 * Tenth + Tenth / 2);
    if (state == QLatin1String("paused"))
        pressPause();
    QCOMPARE(ShownTime(), QStringLiteral("0.00.01.2"));
}

void TestStopwatch::reset_data()
{
    addStates();
}

void TestStopwatch::reset()
{
    QFETCH(QString, state);
    enterState(state);
    press(Form1->Button3);
    QVERIFY(!Form1->Timer1->Enabled());
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.0"));
    QCOMPARE(CountedTime(), QStringLiteral("0.00.00.0"));
    FakeTimerSource::advance(100 * Tenth);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.0"));
    pressStart();
    FakeTimerSource::advance(Tenth);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.1"));
}

// The right answers of a pass, with "далее" between them.
static void finishPass()
{
    for (int task = 1; task <= TaskSet::Pass; ++task) {
        if (task > 1)
            press(Form1->Btn_zd);
        press(WindowCheck::AnswerButton(TaskSet::RightOption(task)));
    }
    QVERIFY(Form1->Btn_2->Enabled());
}

void TestStopwatch::restart_data()
{
    addStates();
}

void TestStopwatch::restart()
{
    QFETCH(QString, state);
    enterState(state);
    finishPass();
    press(Form1->Btn_2);
    QVERIFY(!Form1->Btn_2->Enabled());
    QVERIFY(!Form1->Timer1->Enabled());
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.0"));
    QCOMPARE(CountedTime(), QStringLiteral("0.00.00.0"));
    FakeTimerSource::advance(100 * Tenth);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.0"));
}

void TestStopwatch::quizLeavesTheStopwatchAlone_data()
{
    addStates();
}

void TestStopwatch::quizLeavesTheStopwatchAlone()
{
    QFETCH(QString, state);
    enterState(state);
    const bool running = state == QLatin1String("running");
    const QString before = ShownTime();
    // A pass with a refused "далее" and a wrong answer, a tenth apart.
    press(Form1->Btn_zd);
    FakeTimerSource::advance(Tenth);
    press(Form1->k4);
    FakeTimerSource::advance(Tenth);
    finishPass();
    FakeTimerSource::advance(Tenth);
    QCOMPARE(Form1->Timer1->Enabled(), running);
    QCOMPARE(ShownTime(), running ? StopwatchModel::timeOf(15) : before);
    QCOMPARE(CountedTime(), ShownTime());
}

void TestStopwatch::startAfterTheHoursLimitCountsFromZero()
{
    pressStart();
    FakeTimerSource::advance(TenHours * Tenth);
    QVERIFY(!Form1->Timer1->Enabled());
    // It never starts by itself.
    FakeTimerSource::advance(100 * Tenth);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.0"));
    pressStart();
    FakeTimerSource::advance(15 * Tenth);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.01.5"));
}

void TestStopwatch::startWithoutATimer()
{
    FakeTimerSource::setAvailable(false);
    pressStart();
    QCOMPARE(Fixture::TakeErrors(),
             QStringList{Application->Title() + QStringLiteral(": Not enough timers available")});
    QVERIFY(!Form1->Timer1->Enabled());
    FakeTimerSource::advance(10 * Tenth);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.00.0"));

    FakeTimerSource::setAvailable(true);
    pressStart();
    QVERIFY(Form1->Timer1->Enabled());
    FakeTimerSource::advance(10 * Tenth);
    QCOMPARE(ShownTime(), QStringLiteral("0.00.01.0"));
}

void TestStopwatch::onlyChangedDigitsRepaint_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("repainted");
    QTest::newRow("a tenth") << 0 << QStringList{"Img_s_01"};
    QTest::newRow("a second") << 9 << QStringList{"Img_s_01", "Img_se"};
    QTest::newRow("the hours limit")
        << 359999 << QStringList{"Img_s_01", "Img_se", "Img_sd", "Img_me", "Img_md", "Img_he"};
}

void TestStopwatch::onlyChangedDigitsRepaint()
{
    QFETCH(int, ticks);
    QFETCH(QStringList, repainted);
    Fixture::ShowMainForm();
    pressStart();
    FakeTimerSource::advance(ticks * Tenth);
    QCoreApplication::processEvents();

    PaintCounter counter;
    counter.watch(Form1);
    counter.watch(Form1->GroupBox1);
    for (QWidget *child : Form1->GroupBox1->findChildren<QWidget *>())
        counter.watch(child);
    FakeTimerSource::advance(Tenth);
    QCoreApplication::processEvents();

    // A control stacked over a changed digit is drawn again where it overlaps it.
    QSet<QString> expected;
    const QObjectList stack = Form1->GroupBox1->children();
    for (const QString &name : repainted) {
        auto *digit = Form1->GroupBox1->findChild<QWidget *>(name);
        expected << name;
        for (qsizetype i = stack.indexOf(digit) + 1; i < stack.size(); ++i) {
            auto *above = qobject_cast<QWidget *>(stack[i]);
            if (above && above->isVisible() && above->geometry().intersects(digit->geometry()))
                expected << above->objectName();
        }
    }
    QCOMPARE(counter.painted(), expected);
    for (int count : counter.counts)
        QCOMPARE(count, 1);
}

KALIMBARA_TEST_MAIN(TestStopwatch)
#include "tst_stopwatch.moc"
