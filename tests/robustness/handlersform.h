// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/forms.h"
#include "toolkit/stdctrls.h"

// A window with one button, whose definition may name any of these slots as its click handler:
// only a slot that takes the sender and returns nothing is one.
class THandlersForm : public TForm
{
    Q_OBJECT

public:
    explicit THandlersForm(const char *handler) : Btn(new TButton(this))
    {
        Btn->setObjectName(QStringLiteral("Btn"));
        Btn->setOnClick(handler);
    }

    TButton *Btn;
    // The sender the last handler that ran was given, and its name.
    TObject *Sender = nullptr;
    QString Ran;

public Q_SLOTS:
    void Takes(TObject *sender) { ran("Takes", sender); }
    void TakesANumber(int) { ran("TakesANumber"); }
    void TakesText(const QString &) { ran("TakesText"); }
    // A button is a sender too, but the handler would be given any sender as one.
    void TakesAButton(TButton *sender) { ran("TakesAButton", sender); }
    void TakesNothing() { ran("TakesNothing"); }
    void TakesTwo(TObject *sender, int) { ran("TakesTwo", sender); }
    int Answers(TObject *sender)
    {
        ran("Answers", sender);
        return 1;
    }
    // Of two slots of the same name, the one that takes the sender.
    void Overloaded(int) { ran("Overloaded(int)"); }
    void Overloaded(TObject *sender) { ran("Overloaded(TObject *)", sender); }

Q_SIGNALS:
    void Signalled(TObject *sender);

private:
    void ran(const char *name, TObject *sender = nullptr)
    {
        Ran = QString::fromLatin1(name);
        Sender = sender;
    }
};
