// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls.h"

#include "toolkit/fonts/fonts.h"

#include <QPalette>

void TControl::setColor(TColor color)
{
    color_ = color;
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, ColorToQColor(color));
    widget_->setPalette(palette);
    widget_->update();
}

void TControl::setFontName(const QString &face)
{
    fontFace_ = face;
    applyFont();
}

void TControl::setFontHeight(int height)
{
    fontHeight_ = height;
    applyFont();
}

void TControl::setFontColor(TColor color)
{
    if (color == fontColor_)
        return;
    fontColor_ = color;
    QPalette palette = widget_->palette();
    const QColor qcolor = ColorToQColor(color);
    palette.setColor(QPalette::WindowText, qcolor);
    palette.setColor(QPalette::ButtonText, qcolor);
    widget_->setPalette(palette);
    widget_->update();
}

void TControl::applyFont()
{
    // A definition gives the face and the height one after the other; the font is whole once both
    // are known.
    if (fontFace_.isEmpty() || fontHeight_ == 0)
        return;
    widget_->setFont(scale_ == 1 ? Fonts::Make(fontFace_, fontHeight_, widget_->font())
                                 : Fonts::Make(fontFace_, fontHeight_, widget_->font(), scale_,
                                               widget_->logicalDpiY()));
    FontChanged();
}

QRect TControl::Scaled(const QRect &bounds, qreal scale)
{
    if (scale == 1)
        return bounds;
    const QPoint topLeft(qRound(bounds.left() * scale), qRound(bounds.top() * scale));
    const QPoint end(qRound((bounds.left() + bounds.width()) * scale),
                     qRound((bounds.top() + bounds.height()) * scale));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

void TControl::setBounds(const QRect &bounds)
{
    if (scale_ == 1) {
        widget_->setGeometry(bounds);
        return;
    }
    bounds_ = bounds;
    widget_->setGeometry(Scaled(bounds, scale_));
}

void TControl::setShownSize(const QSize &size, const QSize &shown)
{
    if (scale_ != 1)
        bounds_.setSize(size);
    widget_->resize(shown);
}

QFont TControl::UnscaledFont() const
{
    if (scale_ == 1 || fontFace_.isEmpty() || fontHeight_ == 0)
        return widget_->font();
    return Fonts::Make(fontFace_, fontHeight_, widget_->font());
}

void TControl::ScaleTo(qreal scale)
{
    if (scale == scale_ || scale <= 0)
        return;
    const QRect bounds = this->bounds();
    scale_ = scale;
    bounds_ = bounds;
    if (!widget_->isWindow())
        widget_->setGeometry(Scaled(bounds, scale));
    applyFont();
    ScaleChanged();
}

TControl *AsControl(QObject *object)
{
    return dynamic_cast<TControl *>(object);
}
