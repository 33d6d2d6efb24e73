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
