// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "decodeschedule.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

// Whether a picture has been drawn since the last window was read.
bool drawn = false;

// Pictures waiting to be decoded ahead; a picture dropped meanwhile is left alone.
std::vector<std::weak_ptr<const TGraphic>> ahead;

void decodeAhead()
{
    if (!drawn)
        return;
    std::vector<std::weak_ptr<const TGraphic>> waiting;
    waiting.swap(ahead);
    for (const auto &graphic : waiting) {
        if (const TGraphicPtr alive = graphic.lock())
            alive->image();
    }
}

void decodeAheadWhenIdle()
{
    if (!drawn || ahead.empty())
        return;
    // A timer of no interval times out once the events waiting, such as the window system's or
    // a click's repaint, have been handled.
    static QPointer<QTimer> idle;
    if (!idle) {
        idle = new QTimer(qApp);
        idle->setSingleShot(true);
        idle->setInterval(0);
        QObject::connect(idle, &QTimer::timeout, decodeAhead);
    }
    if (!idle->isActive())
        idle->start();
}

} // namespace

namespace DecodeSchedule {

void WindowBeingRead()
{
    drawn = false;
}

void PictureChanged(const QWidget *control, const TPicture &picture)
{
    const TGraphicPtr &graphic = picture.Graphic();
    if (graphic && !control->isVisible() && control->isVisibleTo(control->window()))
        graphic->StartDecoding();
}

void Shown(QWidget *control, const TPicture &picture)
{
    const TGraphicPtr &graphic = picture.Graphic();
    if (!graphic || graphic->isDecoded())
        return;
    graphic->StartDecoding();
    // Without worker threads: a window just shown waits for the window system to map it before
    // its first paint, and its pictures decode in that wait rather than in the paint.
    if (!graphic->isDecoding()) {
        QTimer::singleShot(0, control, [shown = &picture] {
            if (const TGraphicPtr &graphic = shown->Graphic())
                graphic->image();
        });
    }
}

void Ahead(const TPicture &picture)
{
    const TGraphicPtr &graphic = picture.Graphic();
    if (!graphic || graphic->isDecoded())
        return;
    std::erase_if(ahead,
                  [](const std::weak_ptr<const TGraphic> &waiting) { return waiting.expired(); });
    for (const auto &waiting : ahead) {
        if (waiting.lock() == graphic)
            return;
    }
    ahead.push_back(graphic);
    decodeAheadWhenIdle();
}

void Drawn()
{
    if (drawn)
        return;
    drawn = true;
    decodeAheadWhenIdle();
}

} // namespace DecodeSchedule
