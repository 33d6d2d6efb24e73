#pragma once

#include "classes.h"
#include "graphics.h"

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

    int Left() const { return widget_->x(); }
    int Top() const { return widget_->y(); }
    int Width() const { return widget_->width(); }
    int Height() const { return widget_->height(); }
    void setLeft(int left) { widget_->move(left, widget_->y()); }
    void setTop(int top) { widget_->move(widget_->x(), top); }
    void setWidth(int width) { widget_->resize(width, widget_->height()); }
    void setHeight(int height) { widget_->resize(widget_->width(), height); }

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

    QWidget *widget() const { return widget_; }

private:
    void applyFont();

    QWidget *widget_;
    TColor color_ = clBtnFace;
    TColor fontColor_ = clWindowText;
    QString fontFace_;
    int fontHeight_ = 0;
    int tabOrder_ = -1;
};

// The control behind a widget, or null for a widget the toolkit did not make.
TControl *AsControl(QObject *object);
