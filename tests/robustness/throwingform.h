// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/forms.h"
#include "toolkit/stdctrls.h"

#include "ui_throwingform.h"

#include <stdexcept>

// A small window whose handlers throw: one button always, the creation handler when asked to.
// The other button counts its presses, to show that the window still answers.
class TThrowingForm : public TForm, public Ui::TThrowingForm
{
    Q_OBJECT

public:
    TThrowingForm() { setupUi(this); }

    static inline bool ThrowOnCreate = false;
    int Presses = 0;

public Q_SLOTS:
    void FormCreate(TObject *)
    {
        Lbl_steps->setCaption(QStringLiteral("before"));
        if (ThrowOnCreate)
            throw std::runtime_error("The creation went wrong");
        Lbl_steps->setCaption(QStringLiteral("created"));
    }
    void Btn_throwClick(TObject *) { throw std::runtime_error("A click went wrong"); }
    void Btn_countClick(TObject *)
    {
        ++Presses;
        Lbl_steps->setCaption(QString::number(Presses));
    }
};
