// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowcheck.h"

#include "windowplaces.h"

#include "toolkit/sysutils.h"

namespace WindowCheck {

namespace {

const QString Heading = QStringLiteral("Задание  ");

QString colorName(TColor color)
{
    return color == clLime  ? QStringLiteral("lime")
           : color == clRed ? QStringLiteral("red")
                            : QStringLiteral("0x%1").arg(quint32(color), 8, 16, QLatin1Char('0'));
}

// Collects the differences; a difference is put into words only when there is one.
class Differences
{
public:
    template <class T> void check(const char *what, const T &actual, const T &wanted)
    {
        if (actual != wanted)
            found << QStringLiteral("%1 is \"%2\", expected \"%3\"")
                         .arg(QString::fromUtf8(what), text(actual), text(wanted));
    }
    void require(bool holds, const char *what)
    {
        if (!holds)
            found << QString::fromUtf8(what);
    }
    QStringList found;

private:
    static QString text(const QString &value) { return value; }
    static QString text(bool value)
    {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    }
    static QString text(int value) { return QString::number(value); }
    static QString text(TColor value) { return colorName(value); }
    static QString text(const QColor &value) { return value.name(); }
};

bool showsPictureOf(const TImage *image, const TImage *holder)
{
    const TGraphicPtr &shown = image->Picture()->Graphic();
    return holder && shown && shown == holder->Picture()->Graphic();
}

QChar digitOf(const TImage *image)
{
    for (int n = 0; n < 10; ++n) {
        if (showsPictureOf(image, Glyph(n)))
            return QChar(u'0' + n);
    }
    return u'?';
}

} // namespace

TImage *TaskHolder(int n)
{
    TImage *const holders[] = {Form1->Img_z1, Form1->Img_z2, Form1->Img_z3, Form1->Img_z4,
                               Form1->Img_z5, Form1->Img_z6, Form1->Img_z7, Form1->Img_z8,
                               Form1->Img_z9, Form1->Img_z10};
    return n >= 1 && n <= TaskSet::Holders ? holders[n - 1] : nullptr;
}

TImage *Glyph(int n)
{
    TImage *const glyphs[] = {Form1->Img_0, Form1->Img_1, Form1->Img_2, Form1->Img_3, Form1->Img_4,
                              Form1->Img_5, Form1->Img_6, Form1->Img_7, Form1->Img_8, Form1->Img_9};
    return glyphs[n];
}

TButton *AnswerButton(int option)
{
    TButton *const buttons[] = {Form1->k1, Form1->k2, Form1->k3, Form1->k4};
    return buttons[option - 1];
}

QString ShownTime()
{
    return QString(digitOf(Form1->Img_he)) + u'.' + digitOf(Form1->Img_md) +
           digitOf(Form1->Img_me) + u'.' + digitOf(Form1->Img_sd) + digitOf(Form1->Img_se) + u'.' +
           digitOf(Form1->Img_s_01);
}

QString CountedTime()
{
    return QStringLiteral("%1.%2%3.%4%5.%6")
        .arg(Cnt_he)
        .arg(Cnt_md)
        .arg(Cnt_me)
        .arg(Cnt_sd)
        .arg(Cnt_se)
        .arg(Cnt_s01);
}

QStringList QuizDifferences(const QuizModel &quiz)
{
    Differences d;
    const int task = quiz.task;
    const TaskSet::Task &facts = TaskSet::Of(task);
    d.check("TaskNo", int(TaskNo), task);
    d.check("Lbl_nz", Form1->Lbl_nz->Caption(), IntToStr(task));
    d.check("Lbl_zad", Form1->Lbl_zad->Caption(), Heading + IntToStr(task));
    d.check("RightAnswer", int(RightAnswer), facts.rightOption);
    d.require(showsPictureOf(Form1->Img_zad, TaskHolder(task)),
              "Img_zad shows the picture of task TaskNo");
    d.check("Img_zad height", Form1->Img_zad->Height(), facts.pictureHeight);
    d.check("Img_zad width", Form1->Img_zad->Width(), TaskSet::PictureWidth);
    d.check("Shp_z height", Form1->Shp_z->Height(), facts.frameHeight);
    d.check("ind visible", Form1->ind->Visible(), quiz.indicator != 0);
    if (quiz.indicator != 0) {
        const QString above = QStringLiteral("k%1").arg(quiz.indicator);
        d.check("ind left", Form1->ind->Left(), WindowPlaces::InParent(above).left());
        d.check("ind colour", Form1->ind->Color(), quiz.lime ? clLime : clRed);
    }
    const QString messages[] = {QString(), QStringLiteral("неверно"),
                                QStringLiteral("не выполнено ")};
    d.check("L_ver", Form1->L_ver->Caption(), messages[quiz.message]);
    d.check("L_ver colour", Form1->L_ver->FontColor(), clRed);
    d.check("L_ver painted in", Form1->L_ver->palette().color(QPalette::WindowText),
            QColor(255, 0, 0));
    d.check("Lbl_np", Form1->Lbl_np->Caption(), IntToStr(quiz.done));
    d.check("Lbl_nn", Form1->Lbl_nn->Caption(), IntToStr(quiz.errors));
    d.check("DoneCount", int(DoneCount), quiz.done);
    d.check("ErrorCount", int(ErrorCount), quiz.errors);
    d.check("Answered", int(Answered), quiz.answered() ? 1 : 0);
    d.check("далее enabled", Form1->Btn_zd->Enabled(), !quiz.finished());
    d.check("повторить enabled", Form1->Btn_2->Enabled(), quiz.finished());
    return d.found;
}

QStringList StopwatchDifferences(const StopwatchModel &stopwatch)
{
    Differences d;
    const QString time = stopwatch.shown();
    d.check("the digits", ShownTime(), time);
    d.check("the counters", CountedTime(), time);
    d.check("Timer1 enabled", Form1->Timer1->Enabled(), stopwatch.running);
    return d.found;
}

QStringList BrokenInvariants()
{
    Differences d;
    d.require(TaskCount == TaskSet::Pass, "TaskCount is the tasks of a pass");
    d.require(TaskNo >= 1 && TaskNo <= TaskCount, "TaskNo lies in 1..TaskCount");
    d.require(Answered == 0 || Answered == 1, "Answered is 0 or 1");
    d.require((Answered == 1) == (Form1->ind->Visible() && Form1->ind->Color() == clLime),
              "Answered is 1 exactly when ind is visible and lime");
    d.require(DoneCount == TaskNo - 1 + Answered, "DoneCount == TaskNo - 1 + Answered");
    d.require(Form1->Btn_zd->Enabled() != Form1->Btn_2->Enabled(),
              "exactly one of далее and повторить is enabled");
    d.require(Form1->Btn_2->Enabled() == (TaskNo == TaskCount && Answered == 1),
              "повторить is enabled exactly from the right answer to the last task");
    d.require(Form1->Lbl_nz->Caption() == IntToStr(TaskNo), "Lbl_nz shows TaskNo");
    d.require(Form1->Lbl_np->Caption() == IntToStr(DoneCount), "Lbl_np shows DoneCount");
    d.require(Form1->Lbl_nn->Caption() == IntToStr(ErrorCount), "Lbl_nn shows ErrorCount");
    d.require(Form1->Lbl_zad->Caption() == Heading + IntToStr(TaskNo), "the heading shows TaskNo");
    d.require(showsPictureOf(Form1->Img_zad, TaskHolder(TaskNo)) &&
                  RightAnswer == TaskHolder(TaskNo)->Tag(),
              "the task on show is task TaskNo");
    const struct
    {
        int32_t value;
        int limit;
    } counters[] = {{Cnt_s01, 10}, {Cnt_se, 10}, {Cnt_sd, 6},
                    {Cnt_me, 10},  {Cnt_md, 6},  {Cnt_he, 10}};
    for (const auto &counter : counters)
        d.require(counter.value >= 0 && counter.value < counter.limit,
                  "each stopwatch counter lies in its range");
    return d.found;
}

} // namespace WindowCheck
