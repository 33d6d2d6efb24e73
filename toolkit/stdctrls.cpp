#include "stdctrls.h"

#include "forms.h"

#include <QKeyEvent>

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
    resize(metrics.horizontalAdvance(text()), metrics.height());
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
    TApplication::Guarded([this] { onClick_.invoke(this); });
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
