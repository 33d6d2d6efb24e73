// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/buttons.h"
#include "toolkit/extctrls.h"
#include "toolkit/forms.h"
#include "toolkit/stdctrls.h"
#include "toolkit/timer.h"
#include "toolkit/xpman.h"

#include "ui_unit1.h"

#include <cstdint>

// The main window. Its controls come from the window definition unit1.ui, which also binds each
// event to one of the handlers below by name.
class TForm1 : public TForm, public Ui::TForm1
{
    Q_OBJECT

public:
    TForm1();

public Q_SLOTS:
    void FormCreate(TObject *Sender);
    void Timer1Timer(TObject *Sender);
    void Btn_zdClick(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void Button3Click(TObject *Sender);
    void k1Click(TObject *Sender);
    void k2Click(TObject *Sender);
    void k3Click(TObject *Sender);
    void k4Click(TObject *Sender);
    void Btn_2Click(TObject *Sender);
    void Button2Click(TObject *Sender);
};

extern TForm1 *Form1;

// The state of a pass through the task set.
extern int32_t TaskNo;
extern int32_t TaskCount;
extern int32_t Answered;
extern int32_t RightAnswer;
extern int32_t DoneCount;
extern int32_t ErrorCount;

// The stopwatch, one decimal digit each: tenths, seconds, tens of seconds, minutes, tens of
// minutes, hours.
extern int32_t Cnt_s01;
extern int32_t Cnt_se;
extern int32_t Cnt_sd;
extern int32_t Cnt_me;
extern int32_t Cnt_md;
extern int32_t Cnt_he;

// Gives every variable above its start value. The program does so once, as it starts; a program
// that builds the main window more than once in one process calls it before each.
void InitUnit1();
