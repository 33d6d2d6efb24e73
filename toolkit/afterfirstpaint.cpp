// SPDX-FileCopyrightText: 2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "afterfirstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *window, std::function<void()> step,
                    std::chrono::milliseconds noPaintLimit)
        : QObject(window), step_(std::move(step))
    {
        window->installEventFilter(this);
        QTimer::singleShot(noPaintLimit, this, &FirstPaintWatch::run);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The window's own paint comes first of its controls'; the frame goes to the screen once
        // the window system's request to paint has been handled, so the step is queued behind it.
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(this, &FirstPaintWatch::run, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run()
    {
        if (done_)
            return;
        done_ = true;
        parent()->removeEventFilter(this);
        step_();
        deleteLater();
    }

    std::function<void()> step_;
    bool queued_ = false;
    bool done_ = false;
};

} // namespace

void AfterFirstPaint(QWidget *window, std::function<void()> step,
                     std::chrono::milliseconds noPaintLimit)
{
    new FirstPaintWatch(window, std::move(step), noPaintLimit);
}
