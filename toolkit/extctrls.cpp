// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "extctrls.h"

#include "toolkit/pictures/decodeschedule.h"

#include <QPaintEvent>
#include <QPainter>

TPanel::TPanel(QWidget *parent) : QWidget(parent), TControl(this)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(Color()));
    if (borderStyle_ == bsSingle) {
        painter.setPen(ColorToQColor(clWindowFrame));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

TShape::TShape(QWidget *parent) : QWidget(parent), TControl(this)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(ColorToQColor(penColor_));
    pen.setWidth(penWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(ColorToQColor(brushColor_));
    // The pen runs inside the bounds, so a one-pixel outline is the control's edge.
    const qreal half = penWidth_ / 2.0;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    switch (shape_) {
    case stRoundRect:
    case stRoundSquare: {
        // Corners are arcs of an ellipse a quarter of the shorter side across.
        const qreal radius = (qMin(width(), height()) / 4) / 2.0;
        painter.drawRoundedRect(box, radius, radius);
        break;
    }
    case stEllipse:
    case stCircle:
        painter.drawEllipse(box);
        break;
    default:
        painter.drawRect(box);
        break;
    }
}

TImage::TImage(QWidget *parent) : QWidget(parent), TControl(this)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_.OnChange = [this] { pictureChanged(); };
}

void TImage::setPicture(const char *resource)
{
    DecodeSchedule::WindowBeingRead();
    picture_.LoadFromResource(QString::fromUtf8(resource), window());
}

void TImage::DecodeAhead() const
{
    DecodeSchedule::Ahead(picture_);
}

void TImage::setAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    pictureChanged();
}

void TImage::pictureChanged()
{
    const TGraphicPtr &graphic = picture_.Graphic();
    if (autoSize_ && graphic)
        setBounds(QRect(QPoint(Left(), Top()), graphic->size()));
    // Showing the picture already on show costs no repaint: pictures share what they copy.
    if (graphic == shown_)
        return;
    shown_ = graphic;
    coverChanged();
    DecodeSchedule::PictureChanged(this, picture_);
    update();
}

void TImage::coverChanged()
{
    // An opaque picture that covers the control saves painting what lies beneath it. (Known from
    // the header, or, where the format may hold transparency, from the pixels decoded as the
    // picture was read.)
    const TGraphicPtr &graphic = picture_.Graphic();
    setAttribute(Qt::WA_OpaquePaintEvent,
                 graphic && graphic->isOpaque() && shownArea().contains(QRectF(rect())));
}

QRectF TImage::shownArea() const
{
    const TGraphicPtr &graphic = picture_.Graphic();
    if (!graphic)
        return {};
    // An image that takes its picture's size is filled by it, on whole pixels at any scale.
    if (autoSize_)
        return rect();
    return QRectF(QPointF(), QSizeF(graphic->size()) * Scale());
}

void TImage::ScaleChanged()
{
    coverChanged();
    update();
}

void TImage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    DecodeSchedule::Shown(this, picture_);
}

void TImage::paintEvent(QPaintEvent *)
{
    if (const TGraphicPtr &graphic = picture_.Graphic()) {
        QPainter painter(this);
        // Drawn from the image itself: a pixmap would be a copy of it, and the raster paint
        // engine draws both alike. Grey levels stay grey levels until they are drawn.
        const QImage &image = graphic->image();
        if (Scale() == 1 && devicePixelRatioF() == image.devicePixelRatio()) {
            painter.drawImage(0, 0, image);
        } else {
            // Its pixels are not the screen's one for one (a scale of 125 or 150 per cent drawn
            // from the twice-as-large twin, a window scaled to fit): filtered, not every so
            // many pixels dropped or doubled.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(shownArea(), image);
        }
        DecodeSchedule::Drawn();
    }
}
