// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"
#include "taskset.h"
#include "windowcheck.h"
#include "windowplaces.h"

#include <QEventLoop>
#include <QTimer>

// The main window as its definition builds it, the first task on show, the keyboard order and
// closing. What the presses do is the table of tst_answers.
class TestWindow : public FormTest
{
    Q_OBJECT

private:
    static QWidget *control(const char *name) { return Form1->findChild<QWidget *>(name); }

private slots:
    void controls_data();
    void controls();
    void definitionHasEveryComponent();
    void windowIsFixedOnTopAndOpaque();
    void fonts_data();
    void fonts();
    void stacking_data();
    void stacking();
    void firstTaskOnShow();
    void picturesDecodeWhenFirstNeeded();
    void labelsGrowToTheRight();
    void tabOrder();
    void enterAndSpaceOnHiddenButtonChangeNothing();
    void speedButtonsNeverTakeFocus();
    void closeEndsTheLoop();
};

void TestWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry"); // an empty size: the control sizes itself
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("tag");

    auto row = [](const char *name, const char *parent, QRect geometry, const char *caption = "",
                  bool visible = true, bool enabled = true, int tag = 0) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << geometry
                            << QString::fromUtf8(caption) << visible << enabled << tag;
    };
    for (int n = 0; n < 10; ++n) {
        const QByteArray name = "Img_" + QByteArray::number(n);
        row(name.constData(), "Form1", QRect(330 + 8 * n, 16 + 8 * n, 26, 40), "", false);
    }
    row("L_tema", "Form1", QRect(18, 10, 0, 0), "Тальвента");
    row("Image1", "Form1", QRect(912, 256, 67, 78));
    row("Lbl_zad", "Form1", QRect(624, 10, 0, 0), "Задание  1");
    // The task picture holders, in creation order; each Tag is its task's right answer.
    const struct
    {
        int task;
        QRect geometry;
    } holders[] = {{1, {24, 248, 33, 40}},  {7, {72, 300, 33, 65}},  {5, {208, 248, 33, 65}},
                   {3, {112, 256, 33, 65}}, {2, {64, 256, 33, 65}},  {4, {160, 256, 33, 65}},
                   {6, {24, 300, 33, 65}},  {8, {120, 300, 33, 65}}, {9, {160, 300, 33, 65}},
                   {10, {200, 300, 33, 65}}};
    for (const auto &holder : holders) {
        const QByteArray name = "Img_z" + QByteArray::number(holder.task);
        row(name.constData(), "Form1", holder.geometry, "", false, true,
            TaskSet::RightOption(holder.task));
    }
    // Task 1 on show.
    row("Shp_z", "Form1", QRect(16, 40, 740, TaskSet::Of(1).frameHeight));
    row("Img_zad", "Form1", QRect(21, 45, TaskSet::PictureWidth, TaskSet::Of(1).pictureHeight));
    row("Button1", "Form1", QRect(486, 464, 75, 25), "Button1");
    row("GroupBox2", "Form1", QRect(760, 30, 231, 73), "задания");
    row("GroupBox3", "Form1", QRect(760, 174, 231, 73), "ошибки");
    row("GroupBox4", "Form1", QRect(760, 102, 231, 73), "выполнено");
    row("GB1", "Form1", QRect(16, 398, 740, 129), "выбор ответа");
    row("GroupBox1", "Form1", QRect(760, 398, 231, 129), "секундомер");
    row("Lbl_nz", "GroupBox2", QRect(104, 24, 0, 0), "1");
    row("Lbl_nn", "GroupBox3", QRect(104, 24, 0, 0), "0");
    row("Lbl_np", "GroupBox4", QRect(104, 24, 0, 0), "0");
    row("L_ver", "GB1", QRect(288, 58, 0, 0), "");
    row("k1", "GB1", QRect(292, 20, 28, 28), "1", true, true, 1);
    row("k2", "GB1", QRect(332, 20, 28, 28), "2", true, true, 2);
    row("k3", "GB1", QRect(370, 20, 28, 28), "3", true, true, 3);
    row("k4", "GB1", QRect(408, 20, 28, 28), "4", true, true, 4);
    row("Btn_zd", "GB1", QRect(606, 20, 118, 26), "далее");
    row("ind", "GB1", QRect(294, 13, 27, 5), "", false);
    row("Btn_2", "GB1", QRect(606, 55, 118, 25), "повторить", true, false);
    row("Button2", "GB1", QRect(606, 95, 118, 25), "закрыть");
    row("Shape2", "GroupBox1", QRect(8, 22, 215, 70));
    row("Label1", "GroupBox1", QRect(16, 20, 0, 0), "час");
    row("Label8", "GroupBox1", QRect(68, 20, 0, 0), "мин");
    row("Label9", "GroupBox1", QRect(134, 20, 0, 0), "сек");
    row("Label2", "GroupBox1", QRect(40, 34, 0, 0), ".");
    row("Label3", "GroupBox1", QRect(170, 26, 0, 0), ".");
    row("Label7", "GroupBox1", QRect(105, 26, 0, 0), ".");
    row("Img_he", "GroupBox1", QRect(16, 42, 26, 40));
    row("Img_md", "GroupBox1", QRect(55, 42, 26, 40));
    row("Img_me", "GroupBox1", QRect(81, 42, 26, 40));
    row("Img_sd", "GroupBox1", QRect(120, 42, 26, 40));
    row("Img_se", "GroupBox1", QRect(146, 42, 26, 40));
    row("Img_s_01", "GroupBox1", QRect(185, 42, 26, 40));
    row("SpeedButton1", "GroupBox1", QRect(8, 94, 65, 25), "старт");
    row("SpeedButton2", "GroupBox1", QRect(83, 94, 65, 25), "пауза");
    row("Button3", "GroupBox1", QRect(158, 94, 65, 25), "сброс");
}

static QString captionOf(QWidget *widget)
{
    if (auto *label = dynamic_cast<TLabel *>(widget))
        return label->Caption();
    if (auto *button = dynamic_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *box = dynamic_cast<TGroupBox *>(widget))
        return box->Caption();
    return QString();
}

void TestWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(int, tag);

    QWidget *widget = control(name.toLatin1().constData());
    QVERIFY2(widget, qPrintable(name));
    TControl *control = AsControl(widget);
    QVERIFY(control);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->pos(), geometry.topLeft());
    if (!geometry.size().isEmpty())
        QCOMPARE(widget->size(), geometry.size());
    QCOMPARE(captionOf(widget), caption);
    QCOMPARE(control->Visible(), visible);
    QCOMPARE(control->Enabled(), enabled);
    QCOMPARE(control->Tag(), tag);
}

void TestWindow::definitionHasEveryComponent()
{
    int components = 0;
    for (QObject *object : Form1->findChildren<QObject *>()) {
        if (dynamic_cast<TComponent *>(object))
            ++components;
    }
    QCOMPARE(components, 62);
    QVERIFY(Form1->findChild<QObject *>("Timer1"));
    QVERIFY(Form1->findChild<QObject *>("XPManifest1"));
    QVERIFY(Form1->findChild<QObject *>("XPManifest2"));
    QCOMPARE(Form1->Timer1->Interval(), 100);
    QVERIFY(!Form1->Timer1->Enabled());
    QCOMPARE(Form1->objectName(), QStringLiteral("Form1"));
}

void TestWindow::windowIsFixedOnTopAndOpaque()
{
    QCOMPARE(Form1->Caption(), QStringLiteral("КАЛИМБАРА"));
    const QSize client = WindowPlaces::ClientSize();
    QCOMPARE(Form1->size(), client);
    QCOMPARE(Form1->minimumSize(), client);
    QCOMPARE(Form1->maximumSize(), client);
    const Qt::WindowFlags flags = Form1->windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
#ifdef Q_OS_WIN
    // The thin tool-window frame with no sizing border; the application's own window holds the
    // taskbar entry a tool window has not.
    QCOMPARE(Form1->windowType(), Qt::Tool);
    QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);
#else
    QCOMPARE(Form1->windowType(), Qt::Window); // a tool window would lose its taskbar entry
#endif
    QCOMPARE(Form1->windowOpacity(), 1.0);
    QCOMPARE(Form1->palette().color(QPalette::Window), QColor(Qt::white));
}

void TestWindow::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");

    const QString sans = QStringLiteral("Liberation Sans");
    const QString serif = QStringLiteral("Liberation Serif");
    QTest::newRow("Button1") << "Button1" << sans << 11;
    for (const char *name : {"GroupBox1", "GroupBox2", "GB1", "Btn_zd", "Btn_2", "Button2",
                             "Label1", "Label9", "SpeedButton1", "SpeedButton2", "Button3"})
        QTest::newRow(name) << name << sans << 16;
    for (const char *name : {"L_tema", "Lbl_zad", "L_ver", "k1", "k4"})
        QTest::newRow(name) << name << sans << 24;
    for (const char *name : {"Lbl_nz", "Lbl_np", "Lbl_nn"})
        QTest::newRow(name) << name << sans << 32;
    for (const char *name : {"Label2", "Label3", "Label7"})
        QTest::newRow(name) << name << serif << 61;
}

void TestWindow::fonts()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);

    const QWidget *widget = control(name.toLatin1().constData());
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(QFontInfo(widget->font()).family(), family);
    QVERIFY(!widget->font().bold());
}

void TestWindow::stacking_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("topmost");

    QTest::newRow("Button1 lies unseen under GB1") << QPoint(500, 470) << "GB1";
    QTest::newRow("the task picture over its frame") << QPoint(100, 100) << "Img_zad";
    QTest::newRow("the frame's white margin") << QPoint(18, 44) << "Shp_z";
    QTest::newRow("GroupBox4 over GroupBox2 on y 102") << QPoint(800, 102) << "GroupBox4";
    QTest::newRow("GroupBox4 over GroupBox3 on y 174") << QPoint(800, 174) << "GroupBox4";
    QTest::newRow("digits over the stopwatch panel") << QPoint(760 + 20, 398 + 50) << "Img_he";
}

void TestWindow::stacking()
{
    QFETCH(QPoint, point);
    QFETCH(QString, topmost);

    // Pictures and shapes let the mouse through; the stack is what is painted on top.
    QWidget *found = nullptr;
    std::function<void(QWidget *, QPoint)> descend = [&](QWidget *parent, QPoint at) {
        const QObjectList children = parent->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            auto *child = qobject_cast<QWidget *>(*it);
            if (!child || child->isHidden() || !child->geometry().contains(at))
                continue;
            found = child;
            descend(child, at - child->pos());
            return;
        }
    };
    descend(Form1, point);
    QVERIFY(found);
    QCOMPARE(found->objectName(), topmost);
}

void TestWindow::firstTaskOnShow()
{
    const QStringList found = WindowCheck::QuizDifferences(QuizModel()) +
                              WindowCheck::StopwatchDifferences(StopwatchModel());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    QCOMPARE(Form1->Shp_z->geometry(), QRect(16, 40, 740, TaskSet::Of(1).frameHeight));
    // The holder keeps its own picture.
    QCOMPARE(Form1->Img_z1->Picture()->Height(), TaskSet::Of(1).pictureHeight);
}

// A picture decodes when it is first drawn; the next task decodes ahead once the task on show is
// answered right, and holders that are never shown keep only their compressed data.
void TestWindow::picturesDecodeWhenFirstNeeded()
{
    const auto decoded = [](const char *name) {
        return Form1->findChild<TImage *>(name)->Picture()->Graphic()->isDecoded();
    };
    const auto holders = [](int from, int to) {
        QList<QByteArray> names;
        for (int n = from; n <= to; ++n)
            names << "Img_z" + QByteArray::number(n);
        return names;
    };
    const auto glyphs = [](int from, int to) {
        QList<QByteArray> names;
        for (int n = from; n <= to; ++n)
            names << "Img_" + QByteArray::number(n);
        return names;
    };
    // The owl, a picture that may hold transparency, is decoded as soon as it is put in its
    // control, to tell whether it covers it; the tasks and digits cannot.
    for (const QByteArray &name : holders(1, 10) + glyphs(0, 9))
        QVERIFY2(!decoded(name), name.constData());

    Fixture::ShowMainForm();
    QTRY_VERIFY(decoded("Img_zad"));
    QVERIFY(decoded("Img_z1"));
    QVERIFY(decoded("Img_s_01"));
    QVERIFY(decoded("Image1"));
    // A wrong answer does not bring the next task any nearer.
    QTest::mouseClick(Form1->k2, Qt::LeftButton);
    QCoreApplication::processEvents();
    for (const QByteArray &name : holders(2, 10) + glyphs(1, 9))
        QVERIFY2(!decoded(name), name.constData());

    QTest::mouseClick(Form1->k1, Qt::LeftButton);
    QTRY_VERIFY(decoded("Img_z2"));
    QTest::mouseClick(Form1->Btn_zd, Qt::LeftButton);
    QCOMPARE(TaskNo, 2);
    QCoreApplication::processEvents();
    for (const QByteArray &name : holders(3, 10))
        QVERIFY2(!decoded(name), name.constData());
}

void TestWindow::labelsGrowToTheRight()
{
    const QRect before = Form1->L_ver->geometry();
    Form1->L_ver->setCaption(QStringLiteral("не выполнено "));
    const QRect after = Form1->L_ver->geometry();
    QCOMPARE(after.topLeft(), QPoint(288, 58));
    QVERIFY(after.width() > 100);
    QCOMPARE(after.height(), before.height());
    QCOMPARE(after.width(), Form1->L_ver->fontMetrics().horizontalAdvance(Form1->L_ver->Caption()));

    const int oneDigit = Form1->Lbl_nn->Width();
    Form1->Lbl_nn->setCaption(QStringLiteral("12"));
    QCOMPARE(Form1->Lbl_nn->pos(), QPoint(104, 24));
    QVERIFY(Form1->Lbl_nn->Width() > oneDigit);
}

void TestWindow::tabOrder()
{
    Fixture::ShowMainForm();
    QCOMPARE(QApplication::focusWidget(), Form1->Button1);
    const QList<QWidget *> cycle = {Form1->k1,     Form1->k2,      Form1->k3, Form1->k4,
                                    Form1->Btn_zd, Form1->Button1, Form1->k1};
    for (QWidget *expected : cycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Form1->Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Form1->Btn_zd);

    // With the pass finished, "повторить" takes the place of "далее".
    Form1->Btn_zd->setEnabled(false);
    Form1->Btn_2->setEnabled(true);
    Form1->k4->setFocus();
    QTest::keyClick(Form1->k4, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form1->Btn_2);
    QTest::keyClick(Form1->Btn_2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form1->Button1);

    // "закрыть" is never reached by Tab, but a mouse press focuses it.
    QCOMPARE(Form1->Button2->focusPolicy(), Qt::ClickFocus);
}

void TestWindow::enterAndSpaceOnHiddenButtonChangeNothing()
{
    Fixture::ShowMainForm();
    QCOMPARE(QApplication::focusWidget(), Form1->Button1);
    QTest::keyClick(Form1->Button1, Qt::Key_Return);
    QTest::keyClick(Form1->Button1, Qt::Key_Space);
    QTest::keyClick(Form1->Button1, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), Form1->Button1);
    QCOMPARE(TaskNo, 1);
    QCOMPARE(Form1->L_ver->Caption(), QString());
    QVERIFY(!Form1->ind->Visible());
    QCOMPARE(Form1->Lbl_nn->Caption(), QStringLiteral("0"));

    // Enter presses a focused push button as Space does.
    Form1->Btn_zd->setFocus();
    QTest::keyClick(Form1->Btn_zd, Qt::Key_Return);
    QCOMPARE(Form1->L_ver->Caption(), QStringLiteral("не выполнено "));
}

void TestWindow::speedButtonsNeverTakeFocus()
{
    Fixture::ShowMainForm();
    QTest::mouseClick(Form1->k3, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), Form1->k3);
    for (QWidget *button :
         {static_cast<QWidget *>(Form1->SpeedButton1), static_cast<QWidget *>(Form1->SpeedButton2),
          static_cast<QWidget *>(Form1->Button3)}) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), Form1->k3);
        QVERIFY(!static_cast<QAbstractButton *>(button)->isDown());
    }
}

void TestWindow::closeEndsTheLoop()
{
    Fixture::ShowMainForm();
    Form1->SpeedButton1->Click(); // the stopwatch running changes nothing
    QEventLoop loop;
    QTimer::singleShot(0, [] { QTest::mouseClick(Form1->Button2, Qt::LeftButton); });
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(2); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(!Form1->isVisible());
}

KALIMBARA_TEST_MAIN(TestWindow)
#include "tst_window.moc"
