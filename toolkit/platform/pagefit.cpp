// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pagefit.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

#include <emscripten.h>

namespace {

// The page's layout (kalimbaraLayout in app/web/kalimbara.html) is told the window's size, and
// sizes the canvas to it at the scale that fits the viewport. After that and after every later
// change of the layout or of the page's zoom, Qt reads the canvas again, as it does when the
// browser's window is resized; so its screen is always the canvas as it is shown. A page without
// a layout of its own shows the window at its own size.
// clang-format off
EM_JS(void, ShowInPage, (int width, int height), {
    const layout = window.kalimbaraLayout;
    if (!layout)
        return;
    const containers = Module.qtContainerElements || [];
    layout.show(width, height, () => {
        for (const element of containers)
            Module.qtResizeContainerElement(element);
    });
});

EM_JS(double, PageScale, (), {
    const layout = window.kalimbaraLayout;
    return layout ? layout.scale : 1;
});
// clang-format on

class WindowInPage final : public QObject
{
public:
    explicit WindowInPage(QWidget *window) : QObject(window), window_(window), size_(window->size())
    {
        ShowInPage(size_.width(), size_.height());
        // The canvas's new size is taken in before the window is placed on it.
        QWindowSystemInterface::flushWindowSystemEvents();
        refit();
        connect(window->screen(), &QScreen::geometryChanged, this, &WindowInPage::refit);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            window_->windowHandle()->installEventFilter(this);
            // Once the form has placed itself on the screen, as it does when it is shown.
            QMetaObject::invokeMethod(this, &WindowInPage::refit, Qt::QueuedConnection);
        } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose) {
            repaintForNewRatio();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Qt draws the window at the page's scale (a factor of its screen's), so that its texts and
    // lines are drawn for the device pixels the window has, and a press on the canvas lands on
    // the control drawn there. The window stays at the screen's top left, where the platform
    // maps a press on the canvas to the window without a misplacement.
    void refit()
    {
        if (refitting_)
            return;
        const QScopedValueRollback<bool> guard(refitting_, true);
        QScreen *screen = window_->screen();
        if (const qreal scale = PageScale(); scale != scale_) {
            scale_ = scale;
            QHighDpiScaling::setScreenFactor(screen, scale);
        }
        if (QWindow *native = window_->windowHandle(); native && native->handle()) {
            const QSize canvas = screen->handle()->geometry().size();
            native->setGeometry(QRect(screen->geometry().topLeft(),
                                      QSize(covering(size_.width(), canvas.width()),
                                            covering(size_.height(), canvas.height()))));
        }
        updateWhole();
    }

    // Qt takes a window's size back from the canvas pixels it has, rounded: at a scale the
    // window may come back a pixel short of the canvas, which then shows a line that nothing
    // draws. So the window is given a pixel more where that would happen.
    int covering(int size, int canvas) const
    {
        for (int larger = size;; ++larger) {
            const int shown = qRound(qRound(larger * scale_) / scale_);
            if (shown * scale_ >= canvas - 1e-9 || larger > size + 2)
                return larger;
        }
    }

    // When the device pixels of the window change (the page's zoom, a new scale), Qt makes the
    // window's image anew but draws into it only what has changed since: the rest would stay
    // black. So the whole window is drawn again, before the platform shows the new image.
    void repaintForNewRatio()
    {
        const qreal ratio = window_->windowHandle()->devicePixelRatio();
        if (ratio != ratio_) {
            if (ratio_ != 0)
                updateWhole();
            ratio_ = ratio;
        }
    }

    // Every control too: an update of the window alone draws again only what is not covered by
    // controls that draw all of their place themselves.
    void updateWhole()
    {
        const QList<QWidget *> controls = window_->findChildren<QWidget *>();
        for (QWidget *control : controls)
            control->update();
        window_->update();
    }

    QWidget *window_;
    QSize size_;
    qreal scale_ = 1;
    qreal ratio_ = 0;
    bool shown_ = false;
    bool refitting_ = false;
};

} // namespace

namespace PageFit {

void Follow(QWidget *window)
{
    new WindowInPage(window);
}

} // namespace PageFit
