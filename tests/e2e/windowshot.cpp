#include "windowshot.h"

#include "windowplaces.h"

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

int RedIn(const QImage &shot, const QRect &area)
{
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return red;
}

QString IndicatorProblem(const QImage &shot, int option, const QColor &color)
{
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
