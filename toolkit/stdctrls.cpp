// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stdctrls.h"

#include <QKeyEvent>
#include <QPainter>

TLabel::TLabel(QWidget *parent) : QLabel(parent), TControl(this)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TLabel::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    adjustToText();
}

void TLabel::setAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    adjustToText();
}

void TLabel::setTransparent(bool transparent)
{
    setAutoFillBackground(!transparent);
}

void TLabel::adjustToText()
{
    if (!autoSize_)
        return;
    const QFontMetrics metrics = fontMetrics();
    const QSize shown(metrics.horizontalAdvance(text()), metrics.height());
    if (Scale() == 1) {
        setShownSize(shown, shown);
        return;
    }
    // What it reads of its size stays what it is at its own scale.
    const QFontMetrics unscaled(UnscaledFont(), this);
    setShownSize(QSize(unscaled.horizontalAdvance(text()), unscaled.height()), shown);
}

TButton::TButton(QWidget *parent) : QPushButton(parent), TControl(this)
{
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::setTabStop(bool tabStop)
{
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TButton::Click()
{
    onClick_.invoke(this);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    // A focused push button answers Enter as it answers Space, dialog or not.
    if (!event->isAutoRepeat() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent), TControl(this)
{
    setFocusPolicy(Qt::NoFocus);
    setParentBackground(true);
}

void TGroupBox::setParentBackground(bool parentBackground)
{
    setAutoFillBackground(!parentBackground);
}

void TGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int lineY = metrics.height() / 2;
    const QColor background = palette().color(QPalette::Window);
    painter.setPen(background.darker(140));
    painter.drawRect(QRectF(0.5, lineY + 0.5, width() - 1, height() - lineY - 1));
    if (title().isEmpty())
        return;
    const int gap = qMax(1, qRound(2 * Scale()));
    const QRect caption(qRound(8 * Scale()), 0, metrics.horizontalAdvance(title()) + 2 * gap,
                        metrics.height());
    painter.fillRect(caption, background);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption.adjusted(gap, 0, -gap, 0), Qt::AlignLeft | Qt::AlignTop, title());
}
