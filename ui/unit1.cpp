// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "unit1.h"

#include "toolkit/sysutils.h"

TForm1 *Form1 = nullptr;

int32_t TaskNo;
int32_t TaskCount;
int32_t Answered;
int32_t RightAnswer;
int32_t DoneCount;
int32_t ErrorCount;

int32_t Cnt_s01;
int32_t Cnt_se;
int32_t Cnt_sd;
int32_t Cnt_me;
int32_t Cnt_md;
int32_t Cnt_he;

// Clears the stopwatch's counters, tenths first.
static void ClearCounters()
{
    Cnt_s01 = 0;
    Cnt_se = 0;
    Cnt_sd = 0;
    Cnt_me = 0;
    Cnt_md = 0;
    Cnt_he = 0;
}

void InitUnit1()
{
    TaskNo = 1;
    TaskCount = 6;
    Answered = 0;
    RightAnswer = 0;
    DoneCount = 0;
    ErrorCount = 0;
    ClearCounters();
}

// The unit's start values are in place before main() runs, as the unit is initialised.
[[maybe_unused]] static const bool Unit1Initialized = (InitUnit1(), true);

static const QString TaskHeading = QStringLiteral("Задание  ");

TForm1::TForm1()
{
    setupUi(this);
}

// The holder of task n. Only the tasks of a pass can be reached; the other holders are never shown.
static TImage *TaskHolder(TForm1 *form, int32_t n)
{
    switch (n) {
    case 1:
        return form->Img_z1;
    case 2:
        return form->Img_z2;
    case 3:
        return form->Img_z3;
    case 4:
        return form->Img_z4;
    case 5:
        return form->Img_z5;
    case 6:
        return form->Img_z6;
    default:
        return nullptr;
    }
}

// Once the task on show is answered right, the next task's picture decodes while the pupil moves
// to "далее", so that it shows at once; a task that cannot be reached yet is not decoded.
static void DecodeNextTask(TForm1 *form)
{
    if (TImage *next = TaskHolder(form, TaskNo + 1))
        next->DecodeAhead();
}

static void ShowTask(TForm1 *form, TImage *holder)
{
    form->Img_zad->Picture()->Assign(holder->Picture());
    RightAnswer = holder->Tag();
    form->Shp_z->setHeight(form->Img_zad->Height() + 10);
    form->ind->Hide();
}

// The glyph holder of digit n.
static TImage *Glyph(TForm1 *form, int32_t n)
{
    TImage *const glyphs[] = {form->Img_0, form->Img_1, form->Img_2, form->Img_3, form->Img_4,
                              form->Img_5, form->Img_6, form->Img_7, form->Img_8, form->Img_9};
    return glyphs[n];
}

static void ShowDigit(TForm1 *form, TImage *image, int32_t n)
{
    image->Picture()->Assign(Glyph(form, n)->Picture());
}

// Shows each counter in its digit image, tenths first.
static void ShowCounters(TForm1 *form)
{
    ShowDigit(form, form->Img_s_01, Cnt_s01);
    ShowDigit(form, form->Img_se, Cnt_se);
    ShowDigit(form, form->Img_sd, Cnt_sd);
    ShowDigit(form, form->Img_me, Cnt_me);
    ShowDigit(form, form->Img_md, Cnt_md);
    ShowDigit(form, form->Img_he, Cnt_he);
}

// The task heading and the counter under "задания" show TaskNo.
static void ShowTaskNo(TForm1 *form)
{
    form->Lbl_zad->setCaption(TaskHeading + IntToStr(TaskNo));
    form->Lbl_nz->setCaption(IntToStr(TaskNo));
}

// No message, and both counters of the score showing "0"; the counts themselves are the
// caller's to set.
static void ClearScoreLabels(TForm1 *form)
{
    form->L_ver->setCaption(QString());
    form->Lbl_np->setCaption(QStringLiteral("0"));
    form->Lbl_nn->setCaption(QStringLiteral("0"));
}

void TForm1::FormCreate(TObject *)
{
    ClearScoreLabels(this);
    ShowTaskNo(this);
    Form1->setDoubleBuffered(true);
    ShowTask(this, Img_z1);
    Application->ProcessMessages();
    ClearCounters();
}

void TForm1::Btn_zdClick(TObject *)
{
    // The indicator, not Answered, records that the task on show has been answered right.
    if (!(ind->Visible() && ind->Color() == clLime)) {
        L_ver->setCaption(QStringLiteral("не выполнено "));
        L_ver->setFontColor(clRed);
        return;
    }
    TImage *holder = TaskHolder(this, TaskNo + 1);
    if (!holder)
        return;
    Answered = 0;
    TaskNo = TaskNo + 1;
    ShowTaskNo(this);
    Img_zad->Repaint();
    Img_zad->setHeight(0);
    ShowTask(this, holder);
}

void TForm1::Btn_2Click(TObject *)
{
    ClearScoreLabels(this);
    TaskNo = 1;
    ShowTaskNo(this);
    ShowTask(this, Img_z1);
    Answered = 0;
    DoneCount = 0;
    ErrorCount = 0;
    Button3->Click();
    Btn_2->setEnabled(false);
    Btn_zd->setEnabled(true);
}

// What a press on any of the four answer buttons does; the button's Tag is the option it stands
// for.
static void AnswerPress(TForm1 *form, TButton *button)
{
    if (Answered == 1)
        return;
    form->ind->Show();
    form->ind->setLeft(button->Left());
    if (button->Tag() == RightAnswer) {
        form->ind->setColor(clLime);
        form->L_ver->setCaption(QString());
        Answered = 1;
        DoneCount = DoneCount + 1;
        form->Lbl_np->setCaption(IntToStr(DoneCount));
        DecodeNextTask(form);
        if (TaskNo == TaskCount) {
            form->Btn_zd->setEnabled(false);
            form->Btn_2->setEnabled(true);
        }
    } else {
        form->ind->setColor(clRed);
        form->L_ver->setCaption(QStringLiteral("неверно"));
        ErrorCount = ErrorCount + 1;
        form->Lbl_nn->setCaption(IntToStr(ErrorCount));
    }
}

void TForm1::k1Click(TObject *)
{
    AnswerPress(this, k1);
}

void TForm1::k2Click(TObject *)
{
    AnswerPress(this, k2);
}

void TForm1::k3Click(TObject *)
{
    AnswerPress(this, k3);
}

void TForm1::k4Click(TObject *)
{
    AnswerPress(this, k4);
}

void TForm1::Timer1Timer(TObject *)
{
    Cnt_s01 = Cnt_s01 + 1;
    if (Cnt_s01 == 10) {
        Cnt_s01 = 0;
        Cnt_se = Cnt_se + 1;
    }
    if (Cnt_se == 10) {
        Cnt_se = 0;
        Cnt_sd = Cnt_sd + 1;
    }
    if (Cnt_sd == 6) {
        Cnt_sd = 0;
        Cnt_me = Cnt_me + 1;
    }
    if (Cnt_me == 10) {
        Cnt_me = 0;
        Cnt_md = Cnt_md + 1;
    }
    if (Cnt_md == 6) {
        Cnt_md = 0;
        Cnt_he = Cnt_he + 1;
    }
    if (Cnt_he == 10)
        Button3->Click();
    ShowCounters(this);
}

void TForm1::SpeedButton1Click(TObject *)
{
    Timer1->setEnabled(true);
}

void TForm1::SpeedButton2Click(TObject *)
{
    Timer1->setEnabled(false);
}

void TForm1::Button3Click(TObject *)
{
    Timer1->setEnabled(false);
    ClearCounters();
    ShowCounters(this);
}

void TForm1::Button2Click(TObject *)
{
    Close();
}
