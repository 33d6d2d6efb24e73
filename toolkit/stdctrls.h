// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

// A line of text drawn on its parent's surface. With AutoSize on it follows its text and font
// while its left and top edges stay.
class TLabel : public QLabel, public TControl
{
    Q_OBJECT

public:
    explicit TLabel(QWidget *parent);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);
    void setAutoSize(bool autoSize);
    // A transparent label shows its parent through; an opaque one fills itself with its colour.
    void setTransparent(bool transparent);

protected:
    // Its font changes with its scale, and its size with its font.
    void FontChanged() override { adjustToText(); }

private:
    void adjustToText();

    bool autoSize_ = true;
};

// A push button. It is pressed by a click, by Space or Enter while it has the focus, or from code
// by Click(), which runs what a click runs.
class TButton : public QPushButton, public TControl
{
    Q_OBJECT

public:
    explicit TButton(QWidget *parent);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    void setOnClick(const char *handler) { onClick_.setHandlerName(handler); }
    // A button that is no tab stop is still focused by a mouse press.
    void setTabStop(bool tabStop);
    void Click();

    // The definition's tab order, not Qt's static one of the same name.
    using TControl::setTabOrder;

    bool IsWindowed() const override { return true; }
    void ResolveEvents(QObject *owner) override { onClick_.resolve(owner); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TEventBinding onClick_;
};

// A framed box with a caption that holds other controls. Unless it shows its parent's background
// through, it fills its whole area with its own colour.
class TGroupBox : public QGroupBox, public TControl
{
    Q_OBJECT

public:
    explicit TGroupBox(QWidget *parent);

    QString Caption() const { return title(); }
    void setCaption(const QString &caption) { setTitle(caption); }
    void setParentBackground(bool parentBackground);

    // The definition's tab order, not Qt's static one of the same name.
    using TControl::setTabOrder;

    bool IsWindowed() const override { return true; }

protected:
    // Drawn as a themed Windows group box: the caption sits on the frame's top line.
    void paintEvent(QPaintEvent *event) override;
};
