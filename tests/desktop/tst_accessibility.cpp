// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"
#include "taskset.h"
#include "tasktexts.h"
#include "told.h"

#include "toolkit/platform/announce.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSet>

// What a screen reader reads of the main window, asked for through Qt's accessibility interfaces
// the way assistive technology asks: the window first, then its controls.
class TestAccessibility : public FormTest
{
    Q_OBJECT

private:
    // The search goes through nested group boxes too, but covers only descendants, so "Form1"
    // itself is not found here and names() asks for it separately.
    static QWidget *control(const char *name) { return Form1->findChild<QWidget *>(name); }
    static QAccessibleInterface *accessible(const char *name)
    {
        QWidget *widget = control(name);
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    // A missing control yields a readable placeholder instead of a null dereference, so the
    // comparison that called this fails with the control's name in its message.
    static QString text(const char *name, QAccessible::Text kind = QAccessible::Name)
    {
        QAccessibleInterface *interface = accessible(name);
        return interface ? interface->text(kind) : QStringLiteral("(no control %1)").arg(name);
    }
    // click() works without a mouse or key event and does nothing on a disabled button. A name
    // that is not found fails the test, but QVERIFY2 returns only from this function, so the
    // caller goes on to its next step.
    static void press(const QString &name)
    {
        auto *button = Form1->findChild<QAbstractButton *>(name);
        QVERIFY2(button, qPrintable(name));
        button->click();
    }
    // The names are pressed from left to right: "k1,Btn_zd,k1" is three presses. Skipping empty
    // parts lets an empty string mean no press at all, which the "before an answer" row relies on.
    static void pressAll(const QString &presses)
    {
        for (const QString &name : presses.split(QLatin1Char(','), Qt::SkipEmptyParts))
            press(name);
    }
    // Assistive technology starts at the window.
    static QAccessibleInterface *window() { return QAccessible::queryAccessibleInterface(Form1); }
    // Walks the tree depth first, a parent before its children, and appends to both lists in step,
    // so lines[i] describes nodes[i]. The caller passes both lists in empty.
    static void dump(QAccessibleInterface *node, int depth, QStringList &lines,
                     QList<QAccessibleInterface *> &nodes)
    {
        nodes << node;
        // Two spaces of indent for each level, then the object name and the role in hexadecimal.
        // The object is used without a check, so each node walked must stand for a QObject.
        QString line = QString(depth * 2, QLatin1Char(' ')) + node->object()->objectName() +
                       QStringLiteral(" [%1] ").arg(int(node->role()), 0, 16) +
                       node->text(QAccessible::Name);
        if (!node->text(QAccessible::Description).isEmpty())
            line += QStringLiteral(" | ") + node->text(QAccessible::Description);
        if (!node->text(QAccessible::Value).isEmpty())
            line += QStringLiteral(" = ") + node->text(QAccessible::Value);
        lines << line;
        for (int i = 0; i < node->childCount(); ++i)
            dump(node->child(i), depth + 1, lines, nodes);
    }

private slots:
    // Qt Test runs this after each data row, also after a failed one. The listener set in
    // everyPressIsAnnouncedOnce() holds a reference to a list local to that function, so it is
    // dropped before the base class cleans up, when an announcement would write to a list that is
    // gone.
    void cleanup()
    {
        ListenToAnnouncements(nullptr);
        FormTest::cleanup();
    }

    // Qt Test pairs a test with its table by name: names_data() fills the rows that names() then
    // runs on one by one. Renaming one of a pair without the other leaves the test without its
    // rows.
    void everyControlHasAName();
    void names_data();
    void names();
    void taskTexts_data();
    void taskTexts();
    void taskPictureReadsTheTaskOnShow();
    void markReadsRightOrWrong_data();
    void markReadsRightOrWrong();
    void countersReadTheirValues();
    void stopwatchReadsOneTime_data();
    void stopwatchReadsOneTime();
    void answerGroupDescribesTheTaskOnShow_data();
    void answerGroupDescribesTheTaskOnShow();
    void everyPressIsAnnouncedOnce_data();
    void everyPressIsAnnouncedOnce();
    void readingsWithoutTheCreationHandler_data();
    void readingsWithoutTheCreationHandler();
};

// Checks both directions: each node reached from the window has a name, and each widget under the
// form is reached. The first check alone would pass if a control were absent from the tree.
void TestAccessibility::everyControlHasAName()
{
    QStringList lines;
    QList<QAccessibleInterface *> nodes;
    dump(window(), 0, lines, nodes);
    // noquote() keeps the line breaks as they are, so the log shows the tree as an indented
    // listing.
    qInfo().noquote() << "\n" + lines.join(QLatin1Char('\n'));

    // Collected by object, since the second loop starts from widgets and not from their
    // interfaces.
    QSet<QObject *> inTree;
    for (QAccessibleInterface *node : nodes) {
        inTree << node->object();
        QVERIFY2(!node->text(QAccessible::Name).isEmpty(),
                 qPrintable(node->object()->objectName()));
    }
    for (QWidget *widget : Form1->findChildren<QWidget *>())
        QVERIFY2(inTree.contains(widget), qPrintable(widget->objectName()));
}

// The readings of a window just made: task 1 on show, the counters and the stopwatch at zero.
void TestAccessibility::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description");

    // The control's name doubles as the row's tag. A row without a description still checks it:
    // names() then expects the description to be empty.
    auto row = [](const char *name, QAccessible::Role role, const QString &accessibleName,
                  const QString &description = QString()) {
        QTest::newRow(name) << QString::fromLatin1(name) << int(role) << accessibleName
                            << description;
    };
    // Despite its name, this holds the words for task 1 and no result of a press. The answer
    // group, its four answer buttons, "Btn_zd" and "Btn_2" share it as their description.
    const QString outcome = Told::Task(1);
    row("Form1", QAccessible::Window, "КАЛИМБАРА", "Сравнение обыкновенных дробей: шесть заданий");
    row("L_tema", QAccessible::StaticText, "Тальвента");
    row("Lbl_zad", QAccessible::StaticText, "Задание  1");
    row("Img_zad", QAccessible::Graphic, Told::TaskQuestion(1), Told::TaskAnswersRead(1));
    row("Shp_z", QAccessible::Client, "Рамка задания");
    row("Image1", QAccessible::Graphic, "Сова");
    row("Button1", QAccessible::Button, "Начало", "Клавиша Tab ведёт к кнопкам ответов");
    row("GroupBox2", QAccessible::Grouping, "задания");
    // A counter's name is its bare value, so the description has to say what is counted. The digit
    // images of the stopwatch are read the same way.
    row("Lbl_nz", QAccessible::StaticText, "1", "Номер задания");
    row("GroupBox4", QAccessible::Grouping, "выполнено");
    row("Lbl_np", QAccessible::StaticText, "0", "Число верных ответов");
    row("GroupBox3", QAccessible::Grouping, "ошибки");
    row("Lbl_nn", QAccessible::StaticText, "0", "Число ошибок");
    row("GB1", QAccessible::Grouping, "выбор ответа", outcome);
    row("k1", QAccessible::Button, "Ответ 1", outcome);
    row("k2", QAccessible::Button, "Ответ 2", outcome);
    row("k3", QAccessible::Button, "Ответ 3", outcome);
    row("k4", QAccessible::Button, "Ответ 4", outcome);
    row("ind", QAccessible::StaticText, "Отметка ответа");
    row("L_ver", QAccessible::StaticText, "Сообщения нет", "Сообщение о последнем ответе");
    row("Btn_zd", QAccessible::Button, "Далее: следующее задание", outcome);
    row("Btn_2", QAccessible::Button, "Повторить: задания сначала", outcome);
    row("Button2", QAccessible::Button, "Закрыть программу");
    row("GroupBox1", QAccessible::Grouping, "секундомер");
    row("Shape2", QAccessible::StaticText, "0 часов 0 минут 0,0 секунды",
        "Часы, минуты, секунды и десятые доли секунды");
    row("Img_he", QAccessible::Graphic, "0", "Часы");
    row("Img_md", QAccessible::Graphic, "0", "Десятки минут");
    row("Img_me", QAccessible::Graphic, "0", "Минуты");
    row("Img_sd", QAccessible::Graphic, "0", "Десятки секунд");
    row("Img_se", QAccessible::Graphic, "0", "Секунды");
    row("Img_s_01", QAccessible::Graphic, "0", "Десятые доли секунды");
    row("SpeedButton1", QAccessible::Button, "Старт секундомера");
    row("SpeedButton2", QAccessible::Button, "Пауза секундомера");
    row("Button3", QAccessible::Button, "Сброс секундомера");
    // The ten glyph holders, "Img_0" to "Img_9", each read as the digit in their name.
    for (int n = 0; n < 10; ++n) {
        const QByteArray holder = "Img_" + QByteArray::number(n);
        row(holder.constData(), QAccessible::Graphic, QString::number(n));
    }
}

void TestAccessibility::names()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);

    // Straight after the window is made, as the program makes it, with no event handled since:
    // assistive technology may ask for a control before it asks for the window.
    QAccessibleInterface *interface = name == QLatin1String("Form1")
                                          ? QAccessible::queryAccessibleInterface(Form1)
                                          : accessible(name.toLatin1().constData());
    QVERIFY(interface);
    // Roles travel through the table as int, so the interface's role is converted to match the
    // column.
    QCOMPARE(int(interface->role()), role);
    QCOMPARE(interface->text(QAccessible::Name), accessibleName);
    QCOMPARE(interface->text(QAccessible::Description), description);
}

// The right answers are written out as words here, not taken from TaskSet, so that a wrong option
// number there shows up as a mismatch.
void TestAccessibility::taskTexts_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("rightAnswer");

    // The answer that is right, by what the picture asks.
    QTest::newRow("1: 7/9 < 1") << 1 << "да";
    // 5/4 is more than 1, so the answer to "less than 1" is no.
    QTest::newRow("2: 5/4 < 1") << 2 << "нет";
    QTest::newRow("3: 11/14 and 10/14") << 3 << "больше";
    QTest::newRow("4: 20/41 and 27/41") << 4 << "меньше";
    QTest::newRow("5: 5/8 and 5/8") << 5 << "равно";
    // One step down from 52/70 is 52 - 4 = 48 seventieths.
    QTest::newRow("6: falling by 4/70 from 52/70") << 6 << "сорок восемь семидесятых";
    QTest::newRow("7: 12 below the denominator") << 7 << "да";
    QTest::newRow("8: 2/7, 3/7, 4/7") << 8 << "три";
    // An hour has 60 minutes, and 60 * 6 / 5 = 72.
    QTest::newRow("9: 6/5 of an hour") << 9 << "72 минуты";
    // A tonne has 1000 kilograms, and 1000 * 7 / 10 = 700.
    QTest::newRow("10: 7/10 of a tonne") << 10 << "700 килограммов";
}

// The program's words for each task are the ones its picture shows, and its holder reads them;
// the holder's Tag names the answer that is right.
void TestAccessibility::taskTexts()
{
    QFETCH(int, task);
    QFETCH(QString, rightAnswer);

    // The program's own texts are held against those of Told first, so the readings further down
    // can be compared with Told alone.
    const TaskText taskText = TaskTextOf(task);
    QCOMPARE(taskText.question, Told::TaskQuestion(task));
    QCOMPARE(taskText.answers, Told::TaskAnswers(task));
    const QByteArray holder = "Img_z" + QByteArray::number(task);
    auto *holderControl = AsControl(control(holder.constData()));
    QVERIFY(holderControl);
    QCOMPARE(holderControl->Tag(), TaskSet::RightOption(task));
    // Options count from 1 and the list from 0, hence the - 1. value() gives an empty string for
    // an index outside the list, so a bad option number fails the comparison and does not crash.
    QCOMPARE(Told::TaskAnswers(task).value(TaskSet::RightOption(task) - 1), rightAnswer);

    // The result is not needed: the call only puts the request for the window before the request
    // for a control, the order assistive technology uses.
    window();
    QCOMPARE(text(holder.constData()), Told::TaskQuestion(task));
    QCOMPARE(text(holder.constData(), QAccessible::Description), Told::TaskAnswersRead(task));
}

// A whole pass with the right answers and "далее" between, then "повторить".
void TestAccessibility::taskPictureReadsTheTaskOnShow()
{
    window();
    // Each round reads the picture before answering, so from the second round on it checks what
    // the press of "Btn_zd" in the round before brought up.
    for (int task = 1; task <= TaskSet::Pass; ++task) {
        QCOMPARE(text("Img_zad"), Told::TaskQuestion(task));
        QCOMPARE(text("Img_zad", QAccessible::Description), Told::TaskAnswersRead(task));
        press(QStringLiteral("k%1").arg(TaskSet::RightOption(task)));
        // The last task has no next one: "Btn_zd" is not pressed after it, and the picture must go
        // on reading that task until "Btn_2" starts again.
        if (task < TaskSet::Pass) {
            press(QStringLiteral("Btn_zd"));
            QCOMPARE(text("Btn_zd", QAccessible::Description), Told::Task(task + 1));
        }
    }
    QCOMPARE(text("Img_zad"), Told::TaskQuestion(TaskSet::Pass));
    press(QStringLiteral("Btn_2"));
    QCOMPARE(text("Img_zad"), Told::TaskQuestion(1));
    QCOMPARE(text("Btn_2", QAccessible::Description), Told::Task(1));
}

// "mark" is the name read from the indicator and "shown" tells whether it is visible. Without an
// answer to the current task it is hidden and reads its neutral name.
void TestAccessibility::markReadsRightOrWrong_data()
{
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("shown");

    QTest::newRow("before an answer") << ""
                                      << "Отметка ответа" << false;
    QTest::newRow("wrong") << "k3" << Told::Answer(3, false) << true;
    QTest::newRow("right") << "k1" << Told::Answer(1, true) << true;
    // The mark follows the latest answer, here option 1, and not the first one given.
    QTest::newRow("wrong, then right") << "k4,k1" << Told::Answer(1, true) << true;
    QTest::newRow("next task") << "k1,Btn_zd"
                               << "Отметка ответа" << false;
    // Option 1 is right on task 1 and wrong on task 2, so the same button must be judged by the
    // task on show.
    QTest::newRow("wrong on task 2") << "k1,Btn_zd,k1" << Told::Answer(1, false) << true;
}

void TestAccessibility::markReadsRightOrWrong()
{
    QFETCH(QString, presses);
    QFETCH(QString, mark);
    QFETCH(bool, shown);

    // A widget in a window that is not shown counts as invisible, so without this the rows that
    // expect a visible mark would fail.
    Fixture::ShowMainForm();
    pressAll(presses);
    QCOMPARE(text("ind"), mark);
    // The state is a bit-field, and the cast gives QCOMPARE two values of type bool to compare.
    QCOMPARE(bool(accessible("ind")->state().invisible), !shown);
}

void TestAccessibility::countersReadTheirValues()
{
    window();
    // On task 1, k2 and k3 are two errors and k1 is one right answer; after the move to task 2, k4
    // is the third error. So the counts 2, 1 and 3 below also show that errors carry over from
    // task to task.
    pressAll(QStringLiteral("k2,k3,k1,Btn_zd,k4"));
    QCOMPARE(text("Lbl_nz"), QStringLiteral("2"));
    QCOMPARE(text("Lbl_np"), QStringLiteral("1"));
    QCOMPARE(text("Lbl_nn"), QStringLiteral("3"));
    QCOMPARE(text("Lbl_nn", QAccessible::Description), QStringLiteral("Число ошибок"));
}

// One tick is a tenth of a second. The rows also cover the Russian word forms, which change with
// the number: 1 минута, 22 минуты, 11 минут, 1 час, 5 часов.
void TestAccessibility::stopwatchReadsOneTime_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("shown");

    QTest::newRow("start") << 0 << "0 часов 0 минут 0,0 секунды"
                           << "0.00.00.0";
    QTest::newRow("a tenth") << 1 << "0 часов 0 минут 0,1 секунды"
                             << "0.00.00.1";
    // 615 ticks are 61.5 seconds: one minute and 1.5 seconds.
    QTest::newRow("a minute") << 615 << "0 часов 1 минута 1,5 секунды"
                              << "0.01.01.5";
    // 13230 ticks are 1323.0 seconds; 22 minutes take 1320 of them and leave 3.0.
    QTest::newRow("22 minutes") << 13230 << "0 часов 22 минуты 3,0 секунды"
                                << "0.22.03.0";
    // 43199 ticks are 4319.9 seconds: 3600 for the hour, 660 for 11 minutes, and 59.9 left, one
    // tick before the next minute.
    QTest::newRow("an hour") << 43199 << "1 час 11 минут 59,9 секунды"
                             << "1.11.59.9";
    // 207123 ticks are 20712.3 seconds: 18000 for 5 hours, 2700 for 45 minutes, and 12.3 left.
    QTest::newRow("5 hours") << 207123 << "5 часов 45 минут 12,3 секунды"
                             << "5.45.12.3";
}

void TestAccessibility::stopwatchReadsOneTime()
{
    QFETCH(int, ticks);
    QFETCH(QString, spoken);
    QFETCH(QString, shown);

    window();
    // The timer's handler is called directly, once a tick, so hours on the stopwatch need no
    // waiting and the count is exact.
    for (int i = 0; i < ticks; ++i)
        Form1->Timer1Timer(Form1->Timer1);
    QCOMPARE(text("Shape2"), spoken);
    // The name is the time in words; the value is the same time as the display writes it.
    QCOMPARE(text("Shape2", QAccessible::Value), shown);
    // Each digit image reads its own digit.
    const QString digits = QString(shown).remove(QLatin1Char('.'));
    const char *const images[] = {"Img_he", "Img_md", "Img_me", "Img_sd", "Img_se", "Img_s_01"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(text(images[i]), QString(digits[i]));
}

// "task" is the task on show after the presses. It moves on only where a right answer comes before
// "Btn_zd".
void TestAccessibility::answerGroupDescribesTheTaskOnShow_data()
{
    QTest::addColumn<QString>("presses");
    QTest::addColumn<int>("task");

    QTest::newRow("wrong") << "k2" << 1;
    QTest::newRow("right") << "k1" << 1;
    // Without a right answer "Btn_zd" is refused and task 1 stays.
    QTest::newRow("next before an answer") << "Btn_zd" << 1;
    QTest::newRow("wrong, then right") << "k2,k1" << 1;
    QTest::newRow("next task") << "k1,Btn_zd" << 2;
    QTest::newRow("wrong on task 2") << "k1,Btn_zd,k1" << 2;
}

// After any presses, the answer group's controls, one of which has the focus, describe the task
// on show and never the outcome of a press: a mouse press gives a button the focus before the
// press has done its work, so a reader reading the focused button would read the outcome of the
// press before as if it were this one's.
void TestAccessibility::answerGroupDescribesTheTaskOnShow()
{
    QFETCH(QString, presses);
    QFETCH(int, task);

    window();
    pressAll(presses);
    // "Btn_zd" and "Btn_2" are checked along with the group and its answer buttons, since they
    // carry the same description.
    for (const char *name : {"GB1", "k1", "k2", "k3", "k4", "Btn_zd", "Btn_2"})
        QCOMPARE(text(name, QAccessible::Description), Told::Task(task));
}

void TestAccessibility::everyPressIsAnnouncedOnce_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<QString>("presses");
    // What is said after each press, in turn; a press that says nothing has no entry.
    QTest::addColumn<QStringList>("said");

    // "pass" and "passSaid" are built side by side. A step that adds a press must add its
    // announcement too, or the comparison of the whole lists fails.
    QStringList pass;
    QStringList passSaid;
    for (int task = 1; task <= TaskSet::Pass; ++task) {
        if (task > 1) {
            pass << QStringLiteral("Btn_zd");
            passSaid << Told::Task(task);
        }
        // Task 3 takes a detour to put a refusal inside a pass. Its presses are "Btn_zd", a wrong
        // option, "Btn_zd", the right option; they say the task, the wrong answer, the refusal and
        // the right answer.
        if (task == 3) {
            pass << QStringLiteral("k%1").arg(TaskSet::WrongOption(task))
                 << QStringLiteral("Btn_zd");
            passSaid << Told::Answer(TaskSet::WrongOption(task), false) << Told::NextRefused();
        }
        pass << QStringLiteral("k%1").arg(TaskSet::RightOption(task));
        // The answer that ends the pass has words of its own, so the last task expects
        // LastAnswer() and the others Answer().
        passSaid << (task == TaskSet::Pass ? Told::LastAnswer(TaskSet::RightOption(task))
                                           : Told::Answer(TaskSet::RightOption(task), true));
    }
    // "далее" is disabled once the pass is done, and says nothing; "повторить" presses "сброс"
    // from code, which is no press of the pupil's.
    pass << QStringLiteral("Btn_zd") << QStringLiteral("Btn_2") << QStringLiteral("k2");
    // Two entries for the three presses above, as the first of them is silent. Option 2 is wrong
    // on task 1, so the last entry shows that answers are taken and told again after the restart.
    passSaid << Told::Restart() << Told::Answer(2, false);

    // Each sequence becomes two rows with the same expected words, one for the keyboard and one
    // for the mouse.
    for (const bool mouse : {false, true}) {
        auto row = [mouse](const char *name, const QString &presses, const QStringList &said) {
            QTest::addRow("%s, %s", mouse ? "mouse" : "keyboard", name) << mouse << presses << said;
        };
        row("wrong", "k2", {Told::Answer(2, false)});
        row("right", "k1", {Told::Answer(1, true)});
        // The words on show stay as they were; the press is still told.
        row("the same wrong answer twice", "k2,k2",
            {Told::Answer(2, false), Told::Answer(2, false)});
        row("another wrong answer", "k2,k4", {Told::Answer(2, false), Told::Answer(4, false)});
        // Ignored presses say the mark that stands.
        row("after the right answer", "k1,k3,k1",
            {Told::Answer(1, true), Told::Answer(1, true), Told::Answer(1, true)});
        row("next before an answer", "Btn_zd", {Told::NextRefused()});
        row("next twice after a wrong answer", "k2,Btn_zd,Btn_zd",
            {Told::Answer(2, false), Told::NextRefused(), Told::NextRefused()});
        row("next task", "k1,Btn_zd", {Told::Answer(1, true), Told::Task(2)});
        row("a whole pass", pass.join(QLatin1Char(',')), passSaid);
    }
}

// Each press of the pupil's in the answer group, by keyboard or mouse, is announced once its
// handler has run, in the window's own words.
void TestAccessibility::everyPressIsAnnouncedOnce()
{
    QFETCH(bool, mouse);
    QFETCH(QString, presses);
    QFETCH(QStringList, said);

    Fixture::ShowMainForm();
    QStringList heard;
    // The listener writes into the local list by reference; cleanup() takes it away again. If the
    // window is not Form1, QCOMPARE leaves the lambda before the text is added, so the text is
    // missing from the list as well.
    ListenToAnnouncements([&heard](QWidget *window, const QString &text) {
        QCOMPARE(window, Form1);
        heard << text;
    });
    // Each row has at least one press, so there are no empty parts to skip here, unlike in
    // pressAll().
    for (const QString &name : presses.split(QLatin1Char(',')))
        Fixture::Press(name, mouse);
    // Comparing the whole lists catches a missing, a repeated and an extra announcement, and a
    // wrong order.
    QCOMPARE(heard, said);
}

// One control of each kind whose reading could depend on code run at creation: pictures, the
// indicator, the display, a button and a counter.
void TestAccessibility::readingsWithoutTheCreationHandler_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("accessibleName");

    QTest::newRow("a task holder")
        << "Img_z3" << int(QAccessible::Graphic) << Told::TaskQuestion(3);
    QTest::newRow("a glyph holder") << "Img_7" << int(QAccessible::Graphic) << "7";
    // Shown in lime as the definition has it, over none of the answer buttons.
    QTest::newRow("the indicator") << "ind" << int(QAccessible::StaticText) << Told::Verdict(true);
    QTest::newRow("the stopwatch's display") << "Shape2" << int(QAccessible::StaticText)
                                             << QStringLiteral("0 часов 0 минут 0,0 секунды");
    QTest::newRow("an answer button")
        << "k2" << int(QAccessible::Button) << QStringLiteral("Ответ 2");
    QTest::newRow("a counter") << "Lbl_nn" << int(QAccessible::StaticText) << QStringLiteral("0");
}

// The window as its definition alone builds it: no creation handler, so nothing has handled a
// single event, and every control reads as it will on screen.
void TestAccessibility::readingsWithoutTheCreationHandler()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, accessibleName);

    // The form made for the test goes first, so that the new one takes its place in Form1.
    Fixture::DestroyMainForm();
    InitUnit1();
    auto *form = new TForm1;
    // accessible() looks for controls under Form1, so the global must point at the new form before
    // the request below. Nothing in this function deletes the form; it stays in Form1 when the
    // test ends.
    Form1 = form;
    form->Loaded();
    QAccessibleInterface *interface = accessible(name.toLatin1().constData());
    QVERIFY(interface);
    QCOMPARE(int(interface->role()), role);
    QCOMPARE(interface->text(QAccessible::Name), accessibleName);
}

// The class with Q_OBJECT is defined in this source and not in a header, so the moc output has to
// be included after it; without that the program would not link.
KALIMBARA_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
