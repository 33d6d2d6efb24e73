// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls.h"

#include <QPushButton>

// A button drawn on its parent's surface: it never takes the keyboard focus and springs back up
// after each press.
class TSpeedButton : public QPushButton, public TControl
{
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget *parent);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    void setOnClick(const char *handler) { onClick_.setHandlerName(handler); }
    void Click();

    void ResolveEvents(QObject *owner) override { onClick_.resolve(owner); }

private:
    TEventBinding onClick_;
};
