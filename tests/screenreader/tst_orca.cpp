// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programdriver.h"
#include "speechstandin.h"
#include "taskset.h"
#include "told.h"
#include "windowplaces.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

// What Orca, the screen reader, really says while a pupil works through the real program: Orca
// reads the program through AT-SPI, in a desktop session of the test's own (run-with-orca.sh),
// and its speech goes to a stand-in speech server in this test. The program is driven with real
// keys and clicks.
class TestOrca : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void wholePassByKeyboard();
    void wholePassByMouse();

private:
    enum class By { Keyboard, Mouse };

    // Waits for something said since utterance from that matches; its index, or -1 at the
    // deadline.
    qsizetype waitToHear(qsizetype from, const std::function<bool(const QString &)> &match,
                         int milliseconds = SpeechDeadline);
    // Tabs until Orca reads the control that has the focus as the one named; fails if it never
    // does.
    void focus(const QString &control);
    // Presses a control (by keyboard, the one with the focus), waits until Orca says what the
    // press must make it say, and checks what it said since the input before.
    void press(const QString &control, const QString &expected);
    // What was said from utterance from on, as it goes into a failure message.
    QString heardSince(qsizetype from) const;
    // The input before was told once, and nothing else was said that tells a press.
    void checkLastInput(qsizetype upTo);
    void pass();
    void printTranscript() const;

    static constexpr int SpeechDeadline = 45000;

    SpeechStandIn speech_;
    QProcess orca_;
    QString orcaSaid_;
    std::unique_ptr<ProgramDriver> program_;
    By by_ = By::Keyboard;
    // The inputs of the test function: when each was sent, the first utterance after it, what it
    // was to make Orca say (empty for none), and the delay until Orca said it.
    struct Input
    {
        QString what;
        qint64 at;
        qsizetype firstHeard;
        QString expected;
        qint64 delay = -1;
    };
    QList<Input> inputs_;
    qsizetype programStart_ = 0;
    QPoint pointer_;
};

namespace {

// Orca says a role's name after the control's (in English, as the session has it).
const QRegularExpression FocusReading(QStringLiteral("^(.+) push button$"));
// Orca closes some utterances with a full stop of its own.
QString Spoken(const QString &text)
{
    QString spoken = text.simplified();
    if (spoken.endsWith(QLatin1Char('.')))
        spoken.chop(1);
    return spoken;
}

// Whether Orca's words tell the outcome of a press: a verdict on an answer, "далее" refused, the
// set begun again. A new task on show is not among them: Orca reads a task when it meets it too.
bool TellsAPress(const QString &spoken)
{
    QStringList outcomes{Told::NextRefused(), Told::SetAgain()};
    for (int option = 1; option <= 4; ++option)
        outcomes << Told::Answer(option, true) << Told::Answer(option, false);
    return std::any_of(outcomes.cbegin(), outcomes.cend(), [&spoken](const QString &outcome) {
        return spoken.startsWith(Spoken(outcome));
    });
}

} // namespace

void TestOrca::initTestCase()
{
    const QString session = qEnvironmentVariable("KALIMBARA_SESSION_DIR");
    QVERIFY2(!session.isEmpty(),
             "no KALIMBARA_SESSION_DIR: the test runs in the session run-with-orca.sh makes");
    const QString socket = session + QStringLiteral("/speech.sock");
    QVERIFY2(speech_.listen(socket), qPrintable(socket));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + socket);
    orca_.setProcessEnvironment(environment);
    orca_.setProcessChannelMode(QProcess::MergedChannels);
    // Read as it comes, so that Orca never waits on a full pipe; the end of it is kept.
    connect(&orca_, &QProcess::readyReadStandardOutput, this, [this] {
        orcaSaid_ = (orcaSaid_ + QString::fromLocal8Bit(orca_.readAllStandardOutput())).right(4000);
    });
    // Orca says that it is on once it has taken over the desktop; on a busy machine that takes
    // seconds. A start that never gets there (the AT-SPI bus not yet up for it, say) is tried
    // once more.
    QString seen;
    for (int attempt = 1; attempt <= 2 && speech_.said().isEmpty(); ++attempt) {
        // Not with --replace, which kills every other Orca of the user's, their own included:
        // where one runs already, this one ends at once and says so.
        orca_.start(QStringLiteral("orca"), QStringList());
        QVERIFY2(orca_.waitForStarted(Patience), qPrintable(orca_.errorString()));
        [[maybe_unused]] const bool spoke = QTest::qWaitFor(
            [this] { return !speech_.said().isEmpty() || orca_.state() == QProcess::NotRunning; },
            Patience);
        if (!speech_.said().isEmpty() && orca_.state() == QProcess::Running)
            break;
        seen += QStringLiteral("\nstart %1: Orca %2 and said: %3")
                    .arg(attempt)
                    .arg(orca_.state() == QProcess::Running
                             ? QStringLiteral("ran %1 s").arg(Patience / 1000)
                             : QStringLiteral("ended"))
                    .arg(orcaSaid_);
        orca_.kill();
        orca_.waitForFinished(5000);
        speech_.forget();
    }
    QVERIFY2(!speech_.said().isEmpty(), qPrintable(QStringLiteral("Orca never spoke:") + seen));
    qInfo("Orca said \"%s\" %lld ms into the test", qPrintable(speech_.said()[0].text),
          speech_.said()[0].at);
}

void TestOrca::cleanupTestCase()
{
    if (orca_.state() == QProcess::NotRunning)
        return;
    orca_.terminate();
    if (!orca_.waitForFinished(Patience))
        orca_.kill();
    orca_.waitForFinished(5000);
}

void TestOrca::init()
{
    inputs_.clear();
    pointer_ = QPoint();
    programStart_ = speech_.said().size();
    program_ = std::make_unique<ProgramDriver>();
    QVERIFY(program_->start());
    // Orca has taken the window in once it reads the control with the focus.
    const qsizetype first = waitToHear(programStart_, [](const QString &text) {
        return text == QStringLiteral("Начало push button");
    });
    QVERIFY2(first >= 0, qPrintable(QStringLiteral("Orca never read the window; it said: ") +
                                    heardSince(programStart_)));
}

void TestOrca::cleanup()
{
    if (QTest::currentTestFailed())
        printTranscript();
    program_.reset();
}

qsizetype TestOrca::waitToHear(qsizetype from, const std::function<bool(const QString &)> &match,
                               int milliseconds)
{
    qsizetype found = -1;
    [[maybe_unused]] const bool heard = QTest::qWaitFor(
        [&] {
            for (qsizetype i = from; i < speech_.said().size() && found < 0; ++i) {
                if (match(Spoken(speech_.said()[i].text)))
                    found = i;
            }
            return found >= 0;
        },
        milliseconds);
    return found;
}

QString TestOrca::heardSince(qsizetype from) const
{
    QStringList heard;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < speech_.said().size(); ++i)
        heard << QLatin1Char('"') + speech_.said()[i].text + QLatin1Char('"');
    return heard.isEmpty() ? QStringLiteral("nothing") : heard.join(QStringLiteral(", "));
}

void TestOrca::checkLastInput(qsizetype upTo)
{
    if (inputs_.isEmpty())
        return;
    const Input &last = inputs_.last();
    const QString expected = Spoken(last.expected);
    int times = 0;
    for (qsizetype i = last.firstHeard; i < upTo; ++i) {
        const QString text = Spoken(speech_.said()[i].text);
        if (!expected.isEmpty() && text == expected) {
            ++times;
            continue;
        }
        QVERIFY2(!TellsAPress(text),
                 qPrintable(QStringLiteral("after %1 Orca said \"%2\", which is no outcome of it; "
                                           "it said: %3")
                                .arg(last.what, text, heardSince(last.firstHeard))));
    }
    if (!expected.isEmpty())
        QVERIFY2(times == 1, qPrintable(QStringLiteral("after %1 Orca said \"%2\" %3 times: %4")
                                            .arg(last.what, expected)
                                            .arg(times)
                                            .arg(heardSince(last.firstHeard))));
}

void TestOrca::focus(const QString &control)
{
    if (QTest::currentTestFailed())
        return;
    const QString name = WindowPlaces::AccessibleName(control);
    for (int tab = 0; tab < 12; ++tab) {
        // The control Orca read last as focused.
        QString focused;
        for (qsizetype i = speech_.said().size() - 1; i >= programStart_ && focused.isEmpty();
             --i) {
            const auto match = FocusReading.match(Spoken(speech_.said()[i].text));
            if (match.hasMatch())
                focused = match.captured(1);
        }
        if (focused == name)
            return;
        const qsizetype from = speech_.said().size();
        checkLastInput(from);
        if (QTest::currentTestFailed())
            return;
        inputs_.append({QStringLiteral("Tab"), speech_.clock().elapsed(), from, QString()});
        ProgramDriver::xdotool({"key", "--clearmodifiers", "Tab"});
        const qsizetype read = waitToHear(
            from, [](const QString &text) { return FocusReading.match(text).hasMatch(); });
        QVERIFY2(read >= 0,
                 qPrintable(QStringLiteral("after Tab Orca read no control: ") + heardSince(from)));
    }
    QFAIL(qPrintable(QStringLiteral("Tab never reached %1").arg(name)));
}

void TestOrca::press(const QString &control, const QString &expected)
{
    if (QTest::currentTestFailed())
        return;
    if (by_ == By::Keyboard) {
        focus(control);
        if (QTest::currentTestFailed())
            return;
    }
    const qsizetype from = speech_.said().size();
    checkLastInput(from);
    if (QTest::currentTestFailed())
        return;
    QString what;
    if (by_ == By::Keyboard) {
        what = QStringLiteral("Space on ") + control;
        inputs_.append({what, speech_.clock().elapsed(), from, expected});
        ProgramDriver::xdotool({"key", "--clearmodifiers", "space"});
    } else {
        what = QStringLiteral("a click on ") + control;
        const QPoint point =
            program_->clientGeometry().topLeft() + WindowPlaces::ClickPoint(control);
        // "mousemove --sync" waits for the pointer to move, so it would hang on the spot it is at.
        if (point != pointer_)
            ProgramDriver::xdotool(
                {"mousemove", "--sync", QString::number(point.x()), QString::number(point.y())});
        pointer_ = point;
        inputs_.append({what, speech_.clock().elapsed(), from, expected});
        ProgramDriver::xdotool({"click", "1"});
    }
    const QString spoken = Spoken(expected);
    const qsizetype heard =
        waitToHear(from, [&spoken](const QString &text) { return text == spoken; });
    QVERIFY2(heard >= 0, qPrintable(QStringLiteral("after %1 Orca never said \"%2\"; it said: %3")
                                        .arg(what, expected, heardSince(from))));
    inputs_.last().delay = speech_.said()[heard].at - inputs_.last().at;
}

// A whole pass with one wrong answer, pressed twice, and "далее" refused after it; then
// "повторить", and a wrong answer on task 1 again.
void TestOrca::pass()
{
    constexpr int wrongTask = 3;
    for (int n = 1; n <= TaskSet::Pass; ++n) {
        if (n > 1)
            press(QStringLiteral("Btn_zd"), Told::Task(n));
        if (n == wrongTask) {
            const int wrong = TaskSet::WrongOption(n);
            const QString button = QStringLiteral("k%1").arg(wrong);
            press(button, Told::Answer(wrong, false));
            // The words on show stay as they were; the press is told all the same.
            press(button, Told::Answer(wrong, false));
            press(QStringLiteral("Btn_zd"), Told::NextRefused());
        }
        const int right = TaskSet::RightOption(n);
        press(QStringLiteral("k%1").arg(right),
              n == TaskSet::Pass ? Told::LastAnswer(right) : Told::Answer(right, true));
        if (QTest::currentTestFailed())
            return;
    }
    press(QStringLiteral("Btn_2"), Told::Restart());
    const int wrong = TaskSet::WrongBeforeWrong(1);
    press(QStringLiteral("k%1").arg(wrong), Told::Answer(wrong, false));
    // The last press is checked once Orca has read the control Tab moves to.
    focus(QStringLiteral("k%1").arg(wrong + 1));
    checkLastInput(speech_.said().size());
    if (!QTest::currentTestFailed())
        printTranscript();
}

void TestOrca::printTranscript() const
{
    QStringList lines;
    qsizetype next = 0;
    for (qsizetype i = programStart_; i < speech_.said().size(); ++i) {
        while (next < inputs_.size() && inputs_[next].firstHeard <= i) {
            lines << QStringLiteral("%1 ms  [%2]").arg(inputs_[next].at, 7).arg(inputs_[next].what);
            ++next;
        }
        lines << QStringLiteral("%1 ms    \"%2\"")
                     .arg(speech_.said()[i].at, 7)
                     .arg(speech_.said()[i].text);
    }
    QList<qint64> delays;
    for (const Input &input : inputs_) {
        if (input.delay >= 0)
            delays << input.delay;
    }
    std::sort(delays.begin(), delays.end());
    if (!delays.isEmpty())
        lines << QStringLiteral("from press to speech, over %1 presses: least %2 ms, median %3 "
                                "ms, most %4 ms")
                     .arg(delays.size())
                     .arg(delays.first())
                     .arg(delays[delays.size() / 2])
                     .arg(delays.last());
    qInfo().noquote() << "What Orca said:\n" + lines.join(QLatin1Char('\n'));
}

void TestOrca::wholePassByKeyboard()
{
    by_ = By::Keyboard;
    pass();
}

// A mouse press gives the button the focus before the click has done its work, so Orca reads the
// button first: what it reads must not be the outcome of the press before.
void TestOrca::wholePassByMouse()
{
    by_ = By::Mouse;
    pass();
}

QTEST_MAIN(TestOrca)
#include "tst_orca.moc"
