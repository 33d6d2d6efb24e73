// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "faketimersource.h"
#include "formfixture.h"
#include "handlersform.h"
#include "patience.h"
#include "throwingform.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <memory>

// What goes wrong is shown under the program's title, and the program goes on or ends as it
// must: an error in a click handler or in the creation handler, a window definition that cannot
// be read, no timer to be had for the stopwatch; and what a definition may name as a handler.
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
    void damagedPictureEndsTheProgram_data();
    void damagedPictureEndsTheProgram();
    void handlersAreBoundByNameAndType_data();
    void handlersAreBoundByNameAndType();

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
    QTimer::singleShot(Patience, &loop, [&loop] { loop.exit(2); });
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

namespace {
// Runs a fixture program on the offscreen platform to its end; its lines of output.
QStringList runToTheEnd(const QString &file, const QStringList &arguments, QProcess &program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In text mode, as the program prints: on Windows its lines end in "\r\n".
    program.start(file, arguments, QIODevice::ReadWrite | QIODevice::Text);
    if (!program.waitForFinished(Patience))
        return {QStringLiteral("still running after %1 s").arg(PatienceSeconds)};
    return QString::fromUtf8(program.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

void TestErrors::unreadableDefinitionEndsTheProgram()
{
    QProcess program;
    const QStringList lines =
        runToTheEnd(QStringLiteral(KALIMBARA_UNREADABLE_FORM), QStringList(), program);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(lines, QStringList({"error report: unreadableform: Invalid picture: "
                                 ":/broken/notapicture.gif cannot be decoded",
                                 "reference empty"}));
    QCOMPARE(program.exitCode(), 1);
}

void TestErrors::damagedPictureEndsTheProgram_data()
{
    QTest::addColumn<QString>("picture");
    // Whether the picture is decoded while the definition is read, as one that may hold
    // transparency is: the window is then never made. Else it is first decoded to be drawn.
    QTest::addColumn<bool>("whileReading");
    QTest::newRow("JPEG cut short") << QStringLiteral(":/damaged/cut.jpg") << false;
    QTest::newRow("JPEG scrambled") << QStringLiteral(":/damaged/scrambled.jpg") << false;
    QTest::newRow("GIF cut short") << QStringLiteral(":/damaged/cut.gif") << false;
    QTest::newRow("GIF scrambled") << QStringLiteral(":/damaged/scrambled.gif") << false;
    QTest::newRow("transparent GIF scrambled")
        << QStringLiteral(":/damaged/scrambled-transparent.gif") << true;
}

// A picture whose data does not decode is a read error of the window definition, wherever it is
// found: the error is shown and the program ends with exit code 1, instead of drawing what the
// reader could make of the data.
void TestErrors::damagedPictureEndsTheProgram()
{
    QFETCH(QString, picture);
    QFETCH(bool, whileReading);
    QProcess program;
    const QStringList lines =
        runToTheEnd(QStringLiteral(KALIMBARA_DAMAGED_FORM), {picture}, program);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString report =
        "error report: damagedform: Invalid picture: " + picture + " cannot be decoded: ";
    const QString reference = whileReading ? "reference empty" : "reference set";
    // The report comes before the window is made, or once the loop draws it.
    const qsizetype reportAt = whileReading ? 0 : 1;
    QVERIFY2(lines.size() == 2 && lines[1 - reportAt] == reference &&
                 lines[reportAt].startsWith(report) && lines[reportAt].size() > report.size(),
             qPrintable(lines.join(QLatin1String(" | "))));
    QCOMPARE(program.exitCode(), 1);
}

void TestErrors::handlersAreBoundByNameAndType_data()
{
    QTest::addColumn<QString>("handler");
    // What a click runs once the definition is read; empty where the definition does not read.
    QTest::addColumn<QString>("runs");
    // The read error; empty where there is none.
    QTest::addColumn<QString>("error");

    auto refused = [](const char *signature, const char *handler) {
        return QStringLiteral("Invalid property value: %1 in THandlersForm is no handler: a "
                              "handler is a slot void %2(TObject*)")
            .arg(QLatin1String(signature), QLatin1String(handler));
    };
    QTest::newRow("takes the sender") << "Takes"
                                      << "Takes" << QString();
    QTest::newRow("of two by the name, the one that takes the sender")
        << "Overloaded"
        << "Overloaded(TObject *)" << QString();
    QTest::newRow("takes a number")
        << "TakesANumber" << QString() << refused("void TakesANumber(int)", "TakesANumber");
    QTest::newRow("takes a text") << "TakesText" << QString()
                                  << refused("void TakesText(QString)", "TakesText");
    QTest::newRow("takes a button")
        << "TakesAButton" << QString() << refused("void TakesAButton(TButton*)", "TakesAButton");
    QTest::newRow("takes nothing")
        << "TakesNothing" << QString() << refused("void TakesNothing()", "TakesNothing");
    QTest::newRow("takes two") << "TakesTwo" << QString()
                               << refused("void TakesTwo(TObject*,int)", "TakesTwo");
    QTest::newRow("returns a number")
        << "Answers" << QString() << refused("int Answers(TObject*)", "Answers");
    QTest::newRow("a signal") << "Signalled" << QString()
                              << refused("void Signalled(TObject*)", "Signalled");
    QTest::newRow("none of the name")
        << "Missing" << QString()
        << QStringLiteral("Invalid property value: no handler Missing in THandlersForm");
}

// A definition names each handler by its name alone; the handler it names must be one, a slot
// that takes the sender and returns nothing. Any other is the definition's read error: called,
// it would be given the sender as an argument of another type.
void TestErrors::handlersAreBoundByNameAndType()
{
    QFETCH(QString, handler);
    QFETCH(QString, runs);
    QFETCH(QString, error);

    const QByteArray name = handler.toLatin1();
    THandlersForm handlers(name.constData());
    QString thrown;
    try {
        handlers.Loaded();
    } catch (const EReadError &readError) {
        thrown = QString::fromUtf8(readError.what());
    }
    QCOMPARE(thrown, error);
    if (!error.isEmpty())
        return;
    handlers.Btn->Click();
    QCOMPARE(handlers.Ran, runs);
    QCOMPARE(handlers.Sender, handlers.Btn);
}

KALIMBARA_TEST_MAIN(TestErrors)
#include "tst_errors.moc"
