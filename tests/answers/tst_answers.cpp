#include "formfixture.h"

#include <QApplication>
#include <QRandomGenerator>

// Answer presses, the score, "далее" and "повторить" on the real window, driven with real mouse and
// keyboard input.
class TestAnswers : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Fixture::CreateMainForm();
        Fixture::ShowMainForm();
    }
    void cleanup()
    {
        Fixture::DestroyMainForm();
        QCOMPARE(Fixture::TakeErrors(), QStringList());
    }

    void pressSequences_data();
    void pressSequences();
    void randomActionsKeepTheRules();
};

using namespace Qt::StringLiterals;

namespace {

// The tasks of a pass: the right option and the height of the frame around the picture.
constexpr int RightOption[] = {0, 1, 2, 2, 1, 3, 3};
constexpr int FrameHeight[] = {0, 208, 205, 257, 249, 253, 247};
// The left edges of the answer buttons k1..k4, where the indicator goes.
constexpr int ButtonLeft[] = {0, 292, 332, 370, 408};

const QString Wrong = QStringLiteral("неверно");
const QString Refused = QStringLiteral("не выполнено ");

// What the window must show at one moment of a pass.
struct Expected
{
    int task = 1;
    bool indicator = false;
    int indicatorLeft = 0;
    TColor indicatorColor = clLime;
    QString message;
    int done = 0;
    int errors = 0;
    int answered = 0;
    bool finished = false;
};

TButton *answerButton(int option)
{
    TButton *const buttons[] = {Form1->k1, Form1->k2, Form1->k3, Form1->k4};
    return buttons[option - 1];
}

TImage *taskHolder(int task)
{
    TImage *const holders[] = {Form1->Img_z1, Form1->Img_z2, Form1->Img_z3,
                               Form1->Img_z4, Form1->Img_z5, Form1->Img_z6};
    return task >= 1 && task <= 6 ? holders[task - 1] : nullptr;
}

bool showsPictureOf(int task)
{
    const TImage *holder = taskHolder(task);
    const TGraphicPtr &shown = Form1->Img_zad->Picture()->Graphic();
    return holder && shown && holder->Picture()->Graphic() &&
           shown->image() == holder->Picture()->Graphic()->image();
}

QString colorName(TColor color)
{
    return color == clLime  ? QStringLiteral("lime")
           : color == clRed ? QStringLiteral("red")
                            : QStringLiteral("0x%1").arg(quint32(color), 8, 16, QLatin1Char('0'));
}

// "1 red@332 wrong 0/1 A0 next": the task on show; the indicator ("off", or colour@left); the
// message ("-" for none, "wrong", "refused"); right/wrong counts; Answered; and which of
// "далее" ("next") and "повторить" ("again") is enabled.
bool parse(const QString &text, Expected &expected)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 6)
        return false;
    bool ok = true;
    expected.task = parts[0].toInt(&ok);
    if (!ok)
        return false;
    expected.indicator = parts[1] != QLatin1String("off");
    if (expected.indicator) {
        const QString color = parts[1].section(QLatin1Char('@'), 0, 0);
        if (color != QLatin1String("lime") && color != QLatin1String("red"))
            return false;
        expected.indicatorColor = color == QLatin1String("lime") ? clLime : clRed;
        expected.indicatorLeft = parts[1].section(QLatin1Char('@'), 1).toInt(&ok);
        if (!ok)
            return false;
    }
    if (parts[2] == QLatin1String("-"))
        expected.message.clear();
    else if (parts[2] == QLatin1String("wrong"))
        expected.message = Wrong;
    else if (parts[2] == QLatin1String("refused"))
        expected.message = Refused;
    else
        return false;
    const QStringList counts = parts[3].split(QLatin1Char('/'));
    if (counts.size() != 2)
        return false;
    bool doneOk = false;
    bool errorsOk = false;
    expected.done = counts[0].toInt(&doneOk);
    expected.errors = counts[1].toInt(&errorsOk);
    if (!doneOk || !errorsOk)
        return false;
    if (parts[4] != QLatin1String("A0") && parts[4] != QLatin1String("A1"))
        return false;
    expected.answered = parts[4] == QLatin1String("A1");
    if (parts[5] != QLatin1String("next") && parts[5] != QLatin1String("again"))
        return false;
    expected.finished = parts[5] == QLatin1String("again");
    return true;
}

// Where the window differs from what it must show; empty when it shows exactly that.
QStringList differences(const Expected &expected)
{
    QStringList found;
    auto check = [&found](const char *what, const QVariant &actual, const QVariant &wanted) {
        if (actual != wanted)
            found << QStringLiteral("%1 is \"%2\", expected \"%3\"")
                         .arg(QString::fromUtf8(what), actual.toString(), wanted.toString());
    };
    const int task = expected.task;
    const QString number = QString::number(task);
    check("TaskNo", TaskNo, task);
    check("Lbl_nz", Form1->Lbl_nz->Caption(), number);
    check("Lbl_zad", Form1->Lbl_zad->Caption(), QStringLiteral("Задание  ") + number);
    if (task >= 1 && task <= 6) {
        check("RightAnswer", RightAnswer, RightOption[task]);
        check("Shp_z height", Form1->Shp_z->Height(), FrameHeight[task]);
    }
    check("Img_zad shows the picture of task TaskNo", showsPictureOf(task), true);
    check("ind visible", Form1->ind->Visible(), expected.indicator);
    if (expected.indicator) {
        check("ind left", Form1->ind->Left(), expected.indicatorLeft);
        check("ind colour", colorName(Form1->ind->Color()), colorName(expected.indicatorColor));
    }
    check("L_ver", Form1->L_ver->Caption(), expected.message);
    check("L_ver colour", colorName(Form1->L_ver->FontColor()), colorName(clRed));
    check("Lbl_np", Form1->Lbl_np->Caption(), QString::number(expected.done));
    check("Lbl_nn", Form1->Lbl_nn->Caption(), QString::number(expected.errors));
    check("DoneCount", DoneCount, expected.done);
    check("ErrorCount", ErrorCount, expected.errors);
    check("Answered", Answered, expected.answered);
    check("далее enabled", Form1->Btn_zd->Enabled(), !expected.finished);
    check("повторить enabled", Form1->Btn_2->Enabled(), expected.finished);
    return found;
}

// What holds at every moment, whatever was pressed before.
QStringList brokenInvariants()
{
    QStringList found;
    auto require = [&found](bool holds, const char *what) {
        if (!holds)
            found << QString::fromUtf8(what);
    };
    require(TaskNo >= 1 && TaskNo <= TaskCount, "TaskNo lies in 1..TaskCount");
    require((Answered == 1) == (Form1->ind->Visible() && Form1->ind->Color() == clLime),
            "Answered is 1 exactly when ind is visible and lime");
    require(DoneCount == TaskNo - 1 + Answered, "DoneCount == TaskNo - 1 + Answered");
    require(Form1->Btn_zd->Enabled() != Form1->Btn_2->Enabled(),
            "exactly one of далее and повторить is enabled");
    require(Form1->Lbl_nz->Caption() == QString::number(TaskNo), "Lbl_nz shows TaskNo");
    require(Form1->Lbl_np->Caption() == QString::number(DoneCount), "Lbl_np shows DoneCount");
    require(Form1->Lbl_nn->Caption() == QString::number(ErrorCount), "Lbl_nn shows ErrorCount");
    require(Form1->Lbl_zad->Caption() == QStringLiteral("Задание  ") + QString::number(TaskNo),
            "the heading shows TaskNo");
    require(showsPictureOf(TaskNo), "Img_zad shows the picture of task TaskNo");
    return found;
}

// What each action must do, told from the rules of a pass rather than read from the window.
void pressAnswer(Expected &pass, int option)
{
    if (pass.answered == 1)
        return;
    pass.indicator = true;
    pass.indicatorLeft = ButtonLeft[option];
    if (option == RightOption[pass.task]) {
        pass.indicatorColor = clLime;
        pass.message.clear();
        pass.answered = 1;
        ++pass.done;
        pass.finished = pass.task == 6;
    } else {
        pass.indicatorColor = clRed;
        pass.message = Wrong;
        ++pass.errors;
    }
}

void pressNext(Expected &pass)
{
    if (!pass.indicator || pass.indicatorColor != clLime) {
        pass.message = Refused;
        return;
    }
    pass.answered = 0;
    ++pass.task;
    pass.indicator = false;
}

void pressAgain(Expected &pass)
{
    pass = Expected();
}

TButton *buttonNamed(const QString &name)
{
    if (name == QLatin1String("next"))
        return Form1->Btn_zd;
    if (name == QLatin1String("again"))
        return Form1->Btn_2;
    if (name.size() == 2 && name[0] == QLatin1Char('k') && name[1] >= QLatin1Char('1') &&
        name[1] <= QLatin1Char('4'))
        return answerButton(name[1].digitValue());
    return nullptr;
}

void keyOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget *>(Form1), key, modifiers);
}

// The button that Space or Enter would press now ("k1".."k4", "next", "again"), or none.
QString focusedButton()
{
    QWidget *focus = QApplication::focusWidget();
    for (int option = 1; option <= 4; ++option) {
        if (focus == answerButton(option))
            return QStringLiteral("k%1").arg(option);
    }
    if (focus == Form1->Btn_zd)
        return QStringLiteral("next");
    if (focus == Form1->Btn_2)
        return QStringLiteral("again");
    return QString();
}

// Tabs to the button; false if the Tab cycle does not reach it.
bool tabTo(QWidget *button)
{
    for (int tab = 0; tab < 8 && QApplication::focusWidget() != button; ++tab)
        keyOnFocus(Qt::Key_Tab);
    return QApplication::focusWidget() == button;
}

// One action of a sequence: "k1".."k4", "next" or "again" is a mouse click on that button;
// "space:<button>" and "enter:<button>" tab to it and press it with that key.
bool perform(const QString &action)
{
    const QString key = action.section(QLatin1Char(':'), 0, 0);
    if (!action.contains(QLatin1Char(':'))) {
        TButton *button = buttonNamed(action);
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    TButton *button = buttonNamed(action.section(QLatin1Char(':'), 1));
    if (!button || !tabTo(button))
        return false;
    if (key == QLatin1String("space"))
        keyOnFocus(Qt::Key_Space);
    else if (key == QLatin1String("enter"))
        keyOnFocus(Qt::Key_Return);
    else
        return false;
    return true;
}

// One row of a sequence table: a line per step, the action and then what the window must show.
void addSequence(const char *name, const QString &table)
{
    QStringList actions;
    QStringList expected;
    for (const QString &line : table.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString step = line.simplified();
        actions << step.section(QLatin1Char(' '), 0, 0);
        expected << step.section(QLatin1Char(' '), 1);
    }
    QTest::newRow(name) << actions << expected;
}

} // namespace

void TestAnswers::pressSequences_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("expected");

    addSequence("wrong then right on task 1", u"k2          1 red@332  wrong   0/1 A0 next\n"
                                              u"k1          1 lime@292 -       1/1 A1 next\n"_s);
    addSequence("the same wrong button twice", u"k2          1 red@332  wrong   0/1 A0 next\n"
                                               u"k2          1 red@332  wrong   0/2 A0 next\n"
                                               u"k4          1 red@408  wrong   0/3 A0 next\n"
                                               u"space:k4    1 red@408  wrong   0/4 A0 next\n"_s);
    addSequence("presses after the right answer change nothing",
                u"enter:k1    1 lime@292 -       1/0 A1 next\n"
                u"k1          1 lime@292 -       1/0 A1 next\n"
                u"k2          1 lime@292 -       1/0 A1 next\n"
                u"space:k3    1 lime@292 -       1/0 A1 next\n"
                u"enter:k4    1 lime@292 -       1/0 A1 next\n"
                u"space:k1    1 lime@292 -       1/0 A1 next\n"_s);
    addSequence("далее before any answer", u"next        1 off      refused 0/0 A0 next\n"
                                           u"enter:next  1 off      refused 0/0 A0 next\n"
                                           u"k3          1 red@370  wrong   0/1 A0 next\n"_s);
    addSequence("далее after a wrong answer only",
                u"k2          1 red@332  wrong   0/1 A0 next\n"
                u"next        1 red@332  refused 0/1 A0 next\n"
                u"space:next  1 red@332  refused 0/1 A0 next\n"
                u"k1          1 lime@292 -       1/1 A1 next\n"
                u"next        2 off      -       1/1 A0 next\n"
                u"next        2 off      refused 1/1 A0 next\n"_s);

    // Six right answers and four wrong ones, mouse and keyboard mixed.
    const QString pass = u"k3          1 red@370  wrong   0/1 A0 next\n"
                         u"k1          1 lime@292 -       1/1 A1 next\n"
                         u"next        2 off      -       1/1 A0 next\n"
                         u"enter:k2    2 lime@332 -       2/1 A1 next\n"
                         u"next        3 off      -       2/1 A0 next\n"
                         u"k4          3 red@408  wrong   2/2 A0 next\n"
                         u"k2          3 lime@332 -       3/2 A1 next\n"
                         u"space:next  4 off      -       3/2 A0 next\n"
                         u"space:k1    4 lime@292 -       4/2 A1 next\n"
                         u"next        5 off      -       4/2 A0 next\n"
                         u"k3          5 lime@370 -       5/2 A1 next\n"
                         u"enter:next  6 off      -       5/2 A0 next\n"
                         u"k1          6 red@292  wrong   5/3 A0 next\n"
                         u"k2          6 red@332  wrong   5/4 A0 next\n"
                         u"k3          6 lime@370 -       6/4 A1 again\n"_s;
    addSequence("a pass with wrong answers ends on task 6",
                pass + u"k3          6 lime@370 -       6/4 A1 again\n"
                       u"k4          6 lime@370 -       6/4 A1 again\n"
                       u"next        6 lime@370 -       6/4 A1 again\n"_s);
    addSequence("повторить then a wrong answer",
                pass + u"again       1 off      -       0/0 A0 next\n"
                       u"k2          1 red@332  wrong   0/1 A0 next\n"_s);
    addSequence("повторить with the keyboard, then a right answer",
                pass + u"enter:again 1 off      -       0/0 A0 next\n"
                       u"again       1 off      -       0/0 A0 next\n"
                       u"k1          1 lime@292 -       1/0 A1 next\n"_s);

    QString twelve;
    for (int press = 1; press <= 12; ++press) {
        const int option = 2 + press % 3;
        const int left = ButtonLeft[option];
        twelve += (press % 4 == 0 ? u"space:k%1 1 red@%2 wrong 0/%3 A0 next\n"_s
                                  : u"k%1 1 red@%2 wrong 0/%3 A0 next\n"_s)
                      .arg(option)
                      .arg(left)
                      .arg(press);
    }
    addSequence("twelve wrong presses", twelve);
}

void TestAnswers::pressSequences()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, expected);
    QCOMPARE(actions.size(), expected.size());

    for (qsizetype step = 0; step < actions.size(); ++step) {
        const QString where = QStringLiteral("step %1 (%2)").arg(step + 1).arg(actions[step]);
        Expected state;
        QVERIFY2(parse(expected[step], state),
                 qPrintable(where + QStringLiteral(": bad expectation")));
        QVERIFY2(perform(actions[step]), qPrintable(where + QStringLiteral(": cannot perform")));
        const QStringList found = differences(state);
        QVERIFY2(found.isEmpty(), qPrintable(where + QStringLiteral(": ") + found.join("; ")));
    }
}

void TestAnswers::randomActionsKeepTheRules()
{
    quint32 seed = 20061;
    if (const QByteArray text = qgetenv("KALIMBARA_RANDOM_SEED"); !text.isEmpty())
        seed = text.toUInt();
    int steps = 20000;
    if (const QByteArray text = qgetenv("KALIMBARA_RANDOM_STEPS"); !text.isEmpty())
        steps = text.toInt();
    QRandomGenerator random(seed);

    Expected model;
    int finishedPasses = 0;
    for (int step = 1; step <= steps; ++step) {
        QString action;
        QString press;
        switch (const int choice = random.bounded(9)) {
        case 0:
        case 1:
        case 2:
        case 3:
            press = QStringLiteral("k%1").arg(choice + 1);
            action = press;
            QTest::mouseClick(answerButton(choice + 1), Qt::LeftButton);
            break;
        case 4:
            press = Form1->Btn_zd->Enabled() ? QStringLiteral("next") : QStringLiteral("again");
            action = press;
            QTest::mouseClick(buttonNamed(press), Qt::LeftButton);
            break;
        case 5:
            action = QStringLiteral("Tab");
            keyOnFocus(Qt::Key_Tab);
            break;
        case 6:
            action = QStringLiteral("Shift+Tab");
            keyOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        default:
            press = focusedButton();
            action = (choice == 7 ? QStringLiteral("Space on ") : QStringLiteral("Enter on ")) +
                     (press.isEmpty() ? QStringLiteral("no button") : press);
            keyOnFocus(choice == 7 ? Qt::Key_Space : Qt::Key_Return);
            break;
        }

        const bool wasFinished = model.finished;
        if (press.startsWith(QLatin1Char('k')))
            pressAnswer(model, press[1].digitValue());
        else if (press == QLatin1String("next"))
            pressNext(model);
        else if (press == QLatin1String("again"))
            pressAgain(model);
        finishedPasses += model.finished && !wasFinished;

        const QStringList found = brokenInvariants() + differences(model);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("seed %1, step %2 (%3): %4")
                                                 .arg(seed)
                                                 .arg(step)
                                                 .arg(action, found.join("; "))));
        if (step % 256 == 0)
            QCoreApplication::processEvents();
    }
    qInfo("seed %u: %d actions, %d passes finished", seed, steps, finishedPasses);
    // A run that never reaches the end of a pass has not tried "повторить".
    QVERIFY2(finishedPasses > 0 || steps < 1000,
             qPrintable(QStringLiteral("seed %1: no pass finished").arg(seed)));
}

KALIMBARA_TEST_MAIN(TestAnswers)
#include "tst_answers.moc"
