// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"
#include "windowcheck.h"

#include <QApplication>

// Answer presses, the score, "далее" and "повторить" on the real window, driven with real mouse and
// keyboard input.
class TestAnswers : public FormTest
{
    Q_OBJECT

private slots:
    void init()
    {
        FormTest::init();
        Fixture::ShowMainForm();
    }

    void pressSequences_data();
    void pressSequences();
};

using namespace Qt::StringLiterals;

namespace {

// "1 red@k2 wrong 0/1": the task on show; the indicator ("off", or its colour and the button it
// stands above); the message ("-" for none, "wrong", "refused"); the right and wrong answers.
bool parse(const QString &text, QuizModel &expected)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    bool ok = true;
    expected.task = parts[0].toInt(&ok);
    if (!ok || expected.task < 1 || expected.task > TaskSet::Pass)
        return false;
    expected.indicator = 0;
    if (parts[1] != QLatin1String("off")) {
        const QString color = parts[1].section(QLatin1Char('@'), 0, 0);
        const QString button = parts[1].section(QLatin1Char('@'), 1);
        if ((color != QLatin1String("lime") && color != QLatin1String("red")) ||
            button.size() != 2 || button[0] != QLatin1Char('k'))
            return false;
        expected.lime = color == QLatin1String("lime");
        expected.indicator = button[1].digitValue();
        if (expected.indicator < 1 || expected.indicator > 4)
            return false;
    }
    if (parts[2] == QLatin1String("-"))
        expected.message = QuizModel::NoMessage;
    else if (parts[2] == QLatin1String("wrong"))
        expected.message = QuizModel::Wrong;
    else if (parts[2] == QLatin1String("refused"))
        expected.message = QuizModel::Refused;
    else
        return false;
    const QStringList counts = parts[3].split(QLatin1Char('/'));
    if (counts.size() != 2)
        return false;
    bool doneOk = false;
    bool errorsOk = false;
    expected.done = counts[0].toInt(&doneOk);
    expected.errors = counts[1].toInt(&errorsOk);
    return doneOk && errorsOk;
}

TButton *buttonNamed(const QString &name)
{
    if (name == QLatin1String("next"))
        return Form1->Btn_zd;
    if (name == QLatin1String("again"))
        return Form1->Btn_2;
    if (name.size() == 2 && name[0] == QLatin1Char('k') && name[1] >= QLatin1Char('1') &&
        name[1] <= QLatin1Char('4'))
        return WindowCheck::AnswerButton(name[1].digitValue());
    return nullptr;
}

void keyOnFocus(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget *>(Form1), key);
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

    addSequence("wrong then right on task 1", u"k2          1 red@k2  wrong   0/1\n"
                                              u"k1          1 lime@k1 -       1/1\n"_s);
    addSequence("the same wrong button twice", u"k2          1 red@k2  wrong   0/1\n"
                                               u"k2          1 red@k2  wrong   0/2\n"
                                               u"k4          1 red@k4  wrong   0/3\n"
                                               u"space:k4    1 red@k4  wrong   0/4\n"_s);
    addSequence("presses after the right answer change nothing",
                u"enter:k1    1 lime@k1 -       1/0\n"
                u"k1          1 lime@k1 -       1/0\n"
                u"k2          1 lime@k1 -       1/0\n"
                u"space:k3    1 lime@k1 -       1/0\n"
                u"enter:k4    1 lime@k1 -       1/0\n"
                u"space:k1    1 lime@k1 -       1/0\n"_s);
    addSequence("далее before any answer", u"next        1 off     refused 0/0\n"
                                           u"enter:next  1 off     refused 0/0\n"
                                           u"k3          1 red@k3  wrong   0/1\n"_s);
    addSequence("далее after a wrong answer only", u"k2          1 red@k2  wrong   0/1\n"
                                                   u"next        1 red@k2  refused 0/1\n"
                                                   u"space:next  1 red@k2  refused 0/1\n"
                                                   u"k1          1 lime@k1 -       1/1\n"
                                                   u"next        2 off     -       1/1\n"
                                                   u"next        2 off     refused 1/1\n"_s);

    // Six right answers and four wrong ones, mouse and keyboard mixed.
    const QString pass = u"k3          1 red@k3  wrong   0/1\n"
                         u"k1          1 lime@k1 -       1/1\n"
                         u"next        2 off     -       1/1\n"
                         u"enter:k2    2 lime@k2 -       2/1\n"
                         u"next        3 off     -       2/1\n"
                         u"k4          3 red@k4  wrong   2/2\n"
                         u"k2          3 lime@k2 -       3/2\n"
                         u"space:next  4 off     -       3/2\n"
                         u"space:k1    4 lime@k1 -       4/2\n"
                         u"next        5 off     -       4/2\n"
                         u"k3          5 lime@k3 -       5/2\n"
                         u"enter:next  6 off     -       5/2\n"
                         u"k1          6 red@k1  wrong   5/3\n"
                         u"k2          6 red@k2  wrong   5/4\n"
                         u"k3          6 lime@k3 -       6/4\n"_s;
    addSequence("a pass with wrong answers ends on task 6",
                pass + u"k3          6 lime@k3 -       6/4\n"
                       u"k4          6 lime@k3 -       6/4\n"
                       u"next        6 lime@k3 -       6/4\n"_s);
    addSequence("повторить then a wrong answer", pass + u"again       1 off     -       0/0\n"
                                                        u"k2          1 red@k2  wrong   0/1\n"_s);
    addSequence("повторить with the keyboard, then a right answer",
                pass + u"enter:again 1 off     -       0/0\n"
                       u"again       1 off     -       0/0\n"
                       u"k1          1 lime@k1 -       1/0\n"_s);

    QString twelve;
    for (int press = 1; press <= 12; ++press) {
        const int option = 2 + press % 3;
        twelve += (press % 4 == 0 ? u"space:k%1 1 red@k%1 wrong 0/%2\n"_s
                                  : u"k%1 1 red@k%1 wrong 0/%2\n"_s)
                      .arg(option)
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
        QuizModel state;
        QVERIFY2(parse(expected[step], state),
                 qPrintable(where + QStringLiteral(": bad expectation")));
        QVERIFY2(perform(actions[step]), qPrintable(where + QStringLiteral(": cannot perform")));
        const QStringList found =
            WindowCheck::QuizDifferences(state) + WindowCheck::BrokenInvariants();
        QVERIFY2(found.isEmpty(), qPrintable(where + QStringLiteral(": ") + found.join("; ")));
    }
}

KALIMBARA_TEST_MAIN(TestAnswers)
#include "tst_answers.moc"
