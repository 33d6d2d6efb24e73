// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classes.h"
#include "colours.h"

#include <QFont>
#include <QRect>
#include <QWidget>

// The border of a control or a window: none or a single line for a panel; for a window also the
// sizing frame, a dialog's, a tool window's thin caption with or without sizing.
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// What every visible control of a window definition offers, on top of the Qt widget it is.
// Windowed controls (buttons, group boxes, panels) take part in the tab order and stack above the
// controls that are drawn on their parent's surface (labels, images, shapes, speed buttons).
class TControl : public TComponent
{
public:
    explicit TControl(QWidget *widget) : widget_(widget) {}

    // The place and size in the definition's pixels, whatever the scale the control is shown at.
    int Left() const { return bounds().x(); }
    int Top() const { return bounds().y(); }
    int Width() const { return bounds().width(); }
    int Height() const { return bounds().height(); }
    void setLeft(int left) { setBounds(bounds().translated(left - Left(), 0)); }
    void setTop(int top) { setBounds(bounds().translated(0, top - Top())); }
    void setWidth(int width) { setBounds(QRect(bounds().topLeft(), QSize(width, Height()))); }
    void setHeight(int height) { setBounds(QRect(bounds().topLeft(), QSize(Width(), height))); }

    // The scale the control is shown at: 1, or less in a window shown smaller than its definition
    // to fit a small screen. Its place, size and font height stay those of the definition; the
    // widget has them times the scale, its edges on whole pixels. A window's own size is its
    // form's to scale.
    qreal Scale() const { return scale_; }
    void ScaleTo(qreal scale);
    // A place or size in the definition's pixels as it is shown at a scale: the edges of a
    // rectangle scaled, so that controls that meet in the definition meet when scaled.
    static QRect Scaled(const QRect &bounds, qreal scale);

    // The control's own visibility, whether or not its window is on screen yet.
    bool Visible() const
    {
        return !widget_->isHidden() || !widget_->testAttribute(Qt::WA_WState_ExplicitShowHide);
    }
    void Show() { widget_->show(); }
    void Hide() { widget_->hide(); }
    bool Enabled() const { return widget_->isEnabled(); }

    TColor Color() const { return color_; }
    void setColor(TColor color);

    void setFontName(const QString &face);
    void setFontHeight(int height);
    // The face and height the definition gives, whatever face draws them.
    const QString &FontName() const { return fontFace_; }
    int FontHeight() const { return fontHeight_; }
    void setFontColor(TColor color);
    TColor FontColor() const { return fontColor_; }

    virtual bool IsWindowed() const { return false; }

    // Tab order among the windowed siblings; only windowed controls use it.
    int TabOrder() const { return tabOrder_; }
    void setTabOrder(int order) { tabOrder_ = order; }

protected:
    // Called when the font has changed, for controls that size themselves to their text.
    virtual void FontChanged() {}
    // Called once the control is shown at another scale, its place, size and font changed.
    virtual void ScaleChanged() {}
    // For a control that sizes itself to what it shows: the size it takes in the definition's
    // pixels, and on screen, in the widget's (the same at a scale of 1).
    void setShownSize(const QSize &size, const QSize &shown);
    // The font the definition gives, as at a scale of 1; the widget's own where it gives none.
    QFont UnscaledFont() const;
    // The place and size in the definition's pixels, set at once.
    void setBounds(const QRect &bounds);

    QWidget *widget() const { return widget_; }

private:
    QRect bounds() const { return scale_ == 1 ? widget_->geometry() : bounds_; }
    void applyFont();

    QWidget *widget_;
    // While shown scaled, the place and size in the definition's pixels, which the widget's own
    // whole pixels cannot give back exactly; unscaled, the widget's geometry is that.
    qreal scale_ = 1;
    QRect bounds_;
    TColor color_ = clBtnFace;
    TColor fontColor_ = clWindowText;
    QString fontFace_;
    int fontHeight_ = 0;
    int tabOrder_ = -1;
};

// The control behind a widget, or null for a widget the toolkit did not make.
TControl *AsControl(QObject *object);
