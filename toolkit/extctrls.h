// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls.h"
#include "toolkit/pictures/picture.h"

#include <QWidget>

enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A windowed control that fills itself with its colour, optionally inside a flat one-pixel frame
// in the system's window-frame colour.
class TPanel : public QWidget, public TControl
{
    Q_OBJECT

public:
    explicit TPanel(QWidget *parent);

    // The panel is drawn flat: a bevel and a three-dimensional frame are not drawn.
    void setBevelOuter(TBevelCut) {}
    void setCtl3D(bool) {}
    void setBorderStyle(TBorderStyle style)
    {
        borderStyle_ = style;
        update();
    }
    void setParentBackground(bool) {}

    // The definition's tab order, not Qt's static one of the same name.
    using TControl::setTabOrder;

    bool IsWindowed() const override { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBorderStyle borderStyle_ = bsNone;
};

// A rectangle or rounded rectangle drawn with a pen along the edge of its bounds and filled with
// a brush, on its parent's surface.
class TShape : public QWidget, public TControl
{
    Q_OBJECT

public:
    explicit TShape(QWidget *parent);

    void setShape(TShapeType shape)
    {
        shape_ = shape;
        update();
    }
    void setPenColor(TColor color)
    {
        penColor_ = color;
        update();
    }
    void setPenWidth(int width)
    {
        penWidth_ = width;
        update();
    }
    void setBrushColor(TColor color)
    {
        brushColor_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TShapeType shape_ = stRectangle;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
    TColor brushColor_ = clWhite;
};

// Shows a picture unscaled at its top left corner, on its parent's surface (at the control's scale
// in a window scaled to fit). With AutoSize on it takes the size of each picture put into it.
class TImage : public QWidget, public TControl
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent);

    TPicture *Picture() { return &picture_; }
    const TPicture *Picture() const { return &picture_; }
    // A picture of the program's resources, as a window definition names it (TPicture's
    // LoadFromResource, sharing with the window's other pictures). Throws EReadError.
    void setPicture(const char *resource);
    void setAutoSize(bool autoSize);
    // Transparent pixels of a picture always show what lies beneath.
    void setTransparent(bool) {}
    // Requests a repaint.
    void Repaint() { update(); }
    // Decodes the picture ahead of its showing, when the program is idle once the window read
    // last has drawn its first picture, so that showing it later costs no decoding.
    void DecodeAhead() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void ScaleChanged() override;

private:
    void pictureChanged();
    // Where the picture is drawn in the control, in the widget's pixels.
    QRectF shownArea() const;
    void coverChanged();

    TPicture picture_;
    TGraphicPtr shown_;
    bool autoSize_ = false;
};
