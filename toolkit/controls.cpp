#include "controls.h"

#include "fonts.h"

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
    widget_->setFont(Fonts::Make(fontFace_, fontHeight_, widget_->font()));
    FontChanged();
}

TControl *AsControl(QObject *object)
{
    return dynamic_cast<TControl *>(object);
}
