// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buttons.h"

TSpeedButton::TSpeedButton(QWidget *parent) : QPushButton(parent), TControl(this)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TSpeedButton::Click()
{
    onClick_.invoke(this);
}
