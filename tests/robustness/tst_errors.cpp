#include "faketimersource.h"
#include "formfixture.h"
#include "throwingform.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <memory>

// What goes wrong is shown under the program's title, and the program goes on or ends as it
// must: an error in a click handler or in the creation handler, a window definition that cannot
// be read, no timer to be had for the stopwatch.
class TestErrors : public QObject
{
    Q_OBJECT

private slots:
    void init() { FakeTimerSource::install(); }
    void cleanup()
    {
        Fixture::DestroyMainForm();
        form.reset();
        TThrowingForm::ThrowOnCreate = false;
        FakeTimerSource::uninstall();
        QCOMPARE(Fixture::TakeErrors(), QStringList());
    }

    void clickHandlerErrorIsShownAndTheLoopGoesOn();
    void creationHandlerErrorLeavesWhatRanBefore();
    void startWithoutATimer();
    void unreadableDefinitionEndsTheProgram();

private:
    std::unique_ptr<TThrowingForm> form;
};

namespace {

// The program file here is tst_errors, all in lower case already: that is its title.
const QString Title = QStringLiteral("tst_errors");

// Runs the steps one by one from the message loop, as clicks come in; returns the loop's code.
int runInTheLoop(const QList<std::function<void()>> &steps)
{
    QEventLoop loop;
    for (const auto &step : steps)
        QTimer::singleShot(0, step);
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(0); });
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(2); });
    return loop.exec();
}

void showAndWait(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

} // namespace

void TestErrors::clickHandlerErrorIsShownAndTheLoopGoesOn()
{
    TThrowingForm *created = nullptr;
    Application->CreateForm(created);
    form.reset(created);
    QVERIFY(form);
    showAndWait(form.get());

    const int code = runInTheLoop({
        [this] { QTest::mouseClick(form->Btn_throw, Qt::LeftButton); },
        [this] { QTest::mouseClick(form->Btn_count, Qt::LeftButton); },
        [this] { QTest::mouseClick(form->Btn_throw, Qt::LeftButton); },
        [this] { QTest::mouseClick(form->Btn_count, Qt::LeftButton); },
    });
    QCOMPARE(code, 0);
    QCOMPARE(Fixture::TakeErrors(),
             QStringList({Title + ": A click went wrong", Title + ": A click went wrong"}));
    QCOMPARE(form->Presses, 2);
    QCOMPARE(form->Lbl_steps->Caption(), QStringLiteral("2"));
    QVERIFY(form->isVisible());
}

void TestErrors::creationHandlerErrorLeavesWhatRanBefore()
{
    TThrowingForm::ThrowOnCreate = true;
    TThrowingForm *created = nullptr;
    Application->CreateForm(created);
    form.reset(created);
    QVERIFY2(form, "the creation goes on after an error in the creation handler");
    QCOMPARE(Fixture::TakeErrors(), QStringList({Title + ": The creation went wrong"}));
    QCOMPARE(form->Lbl_steps->Caption(), QStringLiteral("before"));

    showAndWait(form.get());
    QCOMPARE(runInTheLoop({[this] { QTest::mouseClick(form->Btn_count, Qt::LeftButton); }}), 0);
    QCOMPARE(form->Presses, 1);
}

void TestErrors::startWithoutATimer()
{
    Fixture::CreateMainForm();
    Fixture::ShowMainForm();
    FakeTimerSource::setAvailable(false);

    const int code = runInTheLoop({
        [] { QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton); },
        [] { QTest::mouseClick(Form1->k2, Qt::LeftButton); },
    });
    QCOMPARE(code, 0);
    QCOMPARE(Fixture::TakeErrors(), QStringList({Title + ": Not enough timers available"}));
    QVERIFY(!Form1->Timer1->Enabled());
    // The window still answers: the press after the error was marked wrong and counted.
    QCOMPARE(ErrorCount, 1);
    QCOMPARE(Form1->Lbl_nn->Caption(), QStringLiteral("1"));
    QCOMPARE(Form1->L_ver->Caption(), QStringLiteral("неверно"));

    // The stopwatch does not run.
    FakeTimerSource::advance(20 * Tenth);
    QCOMPARE(QList<int32_t>({Cnt_he, Cnt_md, Cnt_me, Cnt_sd, Cnt_se, Cnt_s01}),
             QList<int32_t>({0, 0, 0, 0, 0, 0}));
    QCOMPARE(Form1->Img_s_01->Picture()->Graphic(), Form1->Img_0->Picture()->Graphic());

    // Once a timer can be had, "старт" works.
    FakeTimerSource::setAvailable(true);
    QCOMPARE(runInTheLoop({[] { QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton); }}), 0);
    QCOMPARE(Fixture::TakeErrors(), QStringList());
    QVERIFY(Form1->Timer1->Enabled());
    FakeTimerSource::advance(12 * Tenth);
    QCOMPARE(Cnt_se, 1);
    QCOMPARE(Cnt_s01, 2);
    QCOMPARE(Form1->Img_se->Picture()->Graphic(), Form1->Img_1->Picture()->Graphic());
    QCOMPARE(Form1->Img_s_01->Picture()->Graphic(), Form1->Img_2->Picture()->Graphic());
}

void TestErrors::unreadableDefinitionEndsTheProgram()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In text mode, as the program prints: on Windows its lines end in "\r\n".
    program.start(QStringLiteral(KALIMBARA_UNREADABLE_FORM), QStringList(),
                  QIODevice::ReadWrite | QIODevice::Text);
    QVERIFY(program.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(program.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(lines, QStringList({"error report: unreadableform: Invalid picture: "
                                 ":/broken/notapicture.gif cannot be decoded",
                                 "reference empty"}));
    QCOMPARE(program.exitCode(), 1);
}

KALIMBARA_TEST_MAIN(TestErrors)
#include "tst_errors.moc"
