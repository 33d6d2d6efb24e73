// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowshot.h"

#include "windowplaces.h"

#include <algorithm>
#include <cmath>

namespace WindowShot {

using WindowPlaces::InWindow;

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Silver(192, 192, 192);

// The indicator's area above answer button option: its own size, at the button's left edge.
QRect indicatorAbove(int option)
{
    const QRect ind = InWindow(QStringLiteral("ind"));
    return QRect(QPoint(InWindow(QStringLiteral("k%1").arg(option)).left(), ind.top()), ind.size());
}

bool isOwnSize(const QImage &shot)
{
    return shot.size() == WindowPlaces::ClientSize();
}

} // namespace

QRect Heading()
{
    return InWindow(QStringLiteral("Lbl_zad"));
}

QRect Message()
{
    // The label grows to the right with its text; the longest is "не выполнено ".
    return QRect(InWindow(QStringLiteral("L_ver")).topLeft(), QSize(150, 27));
}

QRect Counters()
{
    return InWindow(QStringLiteral("GroupBox2")) | InWindow(QStringLiteral("GroupBox3"));
}

QRect Errors()
{
    return InWindow(QStringLiteral("GroupBox3"));
}

QRect Again()
{
    return InWindow(QStringLiteral("Btn_2"));
}

QRect TaskArea()
{
    return QRect(QPoint(0, 0), QPoint(InWindow(QStringLiteral("Shp_z")).right(),
                                      InWindow(QStringLiteral("GB1")).top() - 1));
}

QSizeF ScaleOf(const QImage &shot)
{
    const QSize client = WindowPlaces::ClientSize();
    return QSizeF(qreal(shot.width()) / client.width(), qreal(shot.height()) / client.height());
}

QRect InShot(const QImage &shot, const QRect &place)
{
    if (isOwnSize(shot))
        return place;
    const QSizeF scale = ScaleOf(shot);
    const QPoint topLeft(qRound(place.left() * scale.width()),
                         qRound(place.top() * scale.height()));
    const QPoint end(qRound((place.left() + place.width()) * scale.width()),
                     qRound((place.top() + place.height()) * scale.height()));
    return QRect(topLeft, end - QPoint(1, 1)) & shot.rect();
}

QImage Part(const QImage &shot, const QRect &place)
{
    return shot.copy(InShot(shot, place));
}

int RedIn(const QImage &shot, const QRect &place)
{
    const QRect area = InShot(shot, place);
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return red;
}

namespace {

// How far a line may lie from where a scale puts it: the toolkit scales each control's edges in
// its parent's pixels, Qt scales what a window draws as a whole, and each rounds on its own.
int reachAt(const QImage &shot)
{
    const QSizeF scale = ScaleOf(shot);
    return int(std::ceil(std::max(scale.width(), scale.height())));
}

bool isIndicatorColour(const QColor &c)
{
    return c == Lime || c == Red;
}

// The indicator read at another scale: where it stands, a row of its colour and a row of its
// frame's black across the place; elsewhere, and in the other colour there, none of either
// colour.
QString scaledIndicatorProblem(const QImage &shot, int option, const QColor &color)
{
    const int reach = reachAt(shot);
    for (int above = 1; above <= 4; ++above) {
        const QRect place = InShot(shot, indicatorAbove(above));
        const QRect area = place.adjusted(-reach, -reach, reach, reach) & shot.rect();
        // A row across the place, less what a scaled frame and rounding take at either end.
        const int across = place.width() - 2 * (reach + 1);
        bool colourRow = false;
        bool frameRow = false;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int inColour = 0;
            int dark = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor found = shot.pixelColor(x, y);
                if (isIndicatorColour(found) && (above != option || found != color))
                    return QStringLiteral("above k%1, pixel (%2, %3) of the grab is %4")
                        .arg(above)
                        .arg(x)
                        .arg(y)
                        .arg(found.name());
                inColour += found == color;
                dark += qGray(found.rgb()) < 64;
            }
            colourRow = colourRow || inColour >= across;
            frameRow = frameRow || dark >= across;
        }
        if (above == option && (!colourRow || !frameRow))
            return QStringLiteral("above k%1 no indicator in %2 with its frame")
                .arg(above)
                .arg(color.name());
    }
    return QString();
}

// Whether a colour is in the grab within reach of a point.
bool near(const QImage &shot, const QPoint &at, int reach, const QColor &color)
{
    for (int y = at.y() - reach; y <= at.y() + reach; ++y)
        for (int x = at.x() - reach; x <= at.x() + reach; ++x)
            if (shot.rect().contains(x, y) && shot.pixelColor(x, y) == color)
                return true;
    return false;
}

// The frame's bottom line read at another scale: silver within reach of where the scale puts it,
// white just beyond that above and below.
QString scaledFrameProblem(const QImage &shot, int height)
{
    const QRect frame = InShot(shot, InWindow(QStringLiteral("Shp_z")));
    const QRect definition = InWindow(QStringLiteral("Shp_z"));
    const int bottom =
        InShot(shot, QRect(definition.left(), definition.top() + height, 1, 1)).top() - 1;
    const int middle = InShot(shot, QRect(300, 0, 1, 1)).left();
    const int reach = reachAt(shot);
    for (int x : {frame.left(), middle, frame.right()}) {
        if (!near(shot, QPoint(x, bottom), reach, Silver))
            return QStringLiteral("no silver within %1 pixels of (%2, %3) of the grab")
                .arg(reach)
                .arg(x)
                .arg(bottom);
    }
    for (int y : {bottom - reach - 1, bottom + reach + 1}) {
        if (shot.pixelColor(middle, y) != White)
            return QStringLiteral("(%1, %2) of the grab, beside the frame's bottom line, is not "
                                  "white")
                .arg(middle)
                .arg(y);
    }
    return QString();
}

} // namespace

QString IndicatorProblem(const QImage &shot, int option, const QColor &color)
{
    if (!isOwnSize(shot))
        return scaledIndicatorProblem(shot, option, color);
    for (int above = 1; above <= 4; ++above) {
        const QRect area = indicatorAbove(above);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const bool edge =
                    x == area.left() || x == area.right() || y == area.top() || y == area.bottom();
                const QColor wanted = above != option ? White : edge ? Black : color;
                const QColor found = shot.pixelColor(x, y);
                if (found != wanted)
                    return QStringLiteral("above k%1, pixel (%2, %3) is %4, expected %5")
                        .arg(above)
                        .arg(x)
                        .arg(y)
                        .arg(found.name(), wanted.name());
            }
        }
    }
    return QString();
}

QString FrameProblem(const QImage &shot, int height)
{
    if (!isOwnSize(shot))
        return scaledFrameProblem(shot, height);
    const QRect frame = InWindow(QStringLiteral("Shp_z"));
    const int bottom = frame.top() + height - 1;
    const int middle = 300;
    for (int x : {frame.left(), middle, frame.right()}) {
        if (shot.pixelColor(x, bottom) != Silver)
            return QStringLiteral("(%1, %2) is not silver").arg(x).arg(bottom);
    }
    if (shot.pixelColor(middle, bottom - 1) != White ||
        shot.pixelColor(middle, bottom + 1) != White)
        return QStringLiteral("no white on either side of the bottom line %1").arg(bottom);
    return QString();
}

} // namespace WindowShot
