// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "owl.h"

#include "gifwriter.h"
#include "imagefiles.h"
#include "palette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int owlWidth = 67;
constexpr int owlHeight = 78;
constexpr qreal centreX = owlWidth / 2.0;

namespace colour {
const QColor outline(45, 28, 16);
const QColor plumage(152, 98, 54);
const QColor darkFeathers(100, 60, 30);
const QColor faceDisc(226, 190, 142);
const QColor eye(255, 214, 40);
const QColor pupil(24, 16, 10);
const QColor highlight(255, 255, 255);
const QColor orange(246, 140, 28);
const QColor mouth(168, 44, 28);
const QColor belly(251, 238, 204);
const QColor bellyMarks(214, 176, 126);
} // namespace colour

// Every part is drawn the way a cartoon is inked: a flat colour inside a thin dark line.
void inked(QPainter &painter, const QPainterPath &shape, const QColor &fill)
{
    painter.setPen(QPen(colour::outline, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(shape);
}

QPainterPath ellipse(QPointF centre, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// The owl is symmetric but for its wings: parts of the face are drawn once and mirrored.
QPainterPath mirrored(const QPainterPath &path)
{
    return QTransform(-1, 0, 0, 1, owlWidth, 0).map(path);
}

void drawTail(QPainter &painter)
{
    inked(painter, polygon({{25, 62}, {28.5, 77.5}, {centreX, 75}, {38.5, 77.5}, {42, 62}}),
          colour::darkFeathers);
}

// The wing on the viewer's right rests on the hip, bent at the elbow, leaving a gap of
// background between the arm and the body.
void drawWingOnHip(QPainter &painter)
{
    QPainterPath wing;
    wing.moveTo(49, 35);
    wing.cubicTo(57, 36, 64, 42, 65.5, 49);
    wing.cubicTo(64, 55, 58, 60, 51, 63);
    wing.lineTo(50, 58);
    wing.cubicTo(54, 55, 58, 52, 58.5, 49);
    wing.cubicTo(57, 45, 53, 43, 49, 43);
    wing.closeSubpath();
    inked(painter, wing, colour::darkFeathers);
    painter.drawLine(QPointF(56, 39.5), QPointF(61, 46));
    painter.drawLine(QPointF(60, 53), QPointF(55, 57));
}

// The wing on the viewer's left is raised with its tip folded into a fist, thumb up.
void drawThumbsUpWing(QPainter &painter)
{
    QPainterPath arm;
    arm.moveTo(18, 37);
    arm.cubicTo(11, 37, 5, 33, 3, 27);
    arm.lineTo(11, 24);
    arm.cubicTo(12, 28, 15, 30, 19, 31);
    arm.closeSubpath();
    inked(painter, arm, colour::darkFeathers);

    inked(painter, ellipse({7.5, 16.5}, 2.6, 6), colour::darkFeathers);   // the thumb
    inked(painter, ellipse({7.5, 24.5}, 5.5, 4.8), colour::darkFeathers); // the fist
    painter.drawLine(QPointF(3.5, 24), QPointF(9, 24.5));
    painter.drawLine(QPointF(4, 27), QPointF(9.5, 27.5));
    painter.drawLine(QPointF(9, 33), QPointF(13, 30));
}

void drawBody(QPainter &painter)
{
    inked(painter, ellipse({centreX, 49}, 23, 24), colour::plumage);
    inked(painter, ellipse({centreX, 53}, 14, 16.5), colour::belly);

    // Chevrons of breast feathers on the belly.
    painter.setPen(QPen(colour::bellyMarks, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    for (const QPointF &at : {QPointF(28, 46), QPointF(39, 46), QPointF(centreX, 52),
                              QPointF(27, 58), QPointF(40, 58), QPointF(centreX, 64)}) {
        QPainterPath chevron;
        chevron.moveTo(at + QPointF(-2.5, -1.2));
        chevron.quadTo(at + QPointF(0, 1.5), at + QPointF(2.5, -1.2));
        painter.drawPath(chevron);
    }
}

void drawFeet(QPainter &painter)
{
    for (const qreal footX : {26.0, 41.0})
        for (const qreal toe : {-3.0, 0.0, 3.0})
            inked(painter, ellipse({footX + toe, 73.5 + (toe == 0 ? 0.8 : 0)}, 1.9, 3.2),
                  colour::orange);
}

void drawHead(QPainter &painter)
{
    const QPainterPath tuft = polygon({{14, 15}, {11.5, 1.5}, {25, 8}});
    inked(painter, tuft, colour::darkFeathers);
    inked(painter, mirrored(tuft), colour::darkFeathers);
    inked(painter, ellipse({centreX, 22}, 23, 18), colour::plumage);

    // The face disc: two rounds about the eyes meeting in a point under the beak.
    QPainterPath disc = ellipse({25, 22}, 10.5, 10).united(ellipse({42, 22}, 10.5, 10));
    disc = disc.united(polygon({{26, 29}, {centreX, 38}, {41, 29}}));
    inked(painter, disc.simplified(), colour::faceDisc);

    // Brow tufts: feathered arches over the eyes, which give the owl its cheerful look.
    const QPainterPath brow =
        polygon({{16, 15}, {20, 11}, {26, 9.5}, {32, 12}, {26.5, 12.5}, {21, 13.5}});
    inked(painter, brow, colour::darkFeathers);
    inked(painter, mirrored(brow), colour::darkFeathers);
}

void drawEyesAndBeak(QPainter &painter)
{
    const QPainterPath eye = ellipse({25.5, 22.5}, 7, 7);
    inked(painter, eye, colour::eye);
    inked(painter, mirrored(eye), colour::eye);

    painter.setPen(Qt::NoPen);
    const QPainterPath pupil = ellipse({26.8, 23}, 3.6, 3.6);
    painter.setBrush(colour::pupil);
    painter.drawPath(pupil);
    painter.drawPath(mirrored(pupil));
    const QPainterPath glint = ellipse({27.9, 21.7}, 1.2, 1.2);
    painter.setBrush(colour::highlight);
    painter.drawPath(glint);
    painter.drawPath(mirrored(glint));

    // A small open beak: the mouth shows between the two halves.
    inked(painter, polygon({{31, 31}, {36, 31}, {35.5, 34.5}, {31.5, 34.5}}), colour::mouth);
    inked(painter, polygon({{32, 34.2}, {35, 34.2}, {centreX, 37}}), colour::orange);
    inked(painter, polygon({{30.5, 28.5}, {36.5, 28.5}, {centreX, 32.8}}), colour::orange);
}

QImage drawOwl(int scale)
{
    QImage owl(owlWidth * scale, owlHeight * scale, QImage::Format_ARGB32_Premultiplied);
    owl.fill(Qt::transparent);
    QPainter painter(&owl);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    drawTail(painter);
    drawBody(painter);
    drawFeet(painter);
    drawWingOnHip(painter);
    drawHead(painter);
    drawEyesAndBeak(painter);
    // The raised wing comes last: it is held up in front of the head.
    drawThumbsUpWing(painter);
    return owl;
}

QList<QRgb> owlPalette()
{
    // Entry 0 is the transparent colour; the rest are the owl's colours and the mixtures that
    // smoothing makes between them.
    QList<QRgb> drawingColours;
    for (const QColor &c : {colour::outline, colour::plumage, colour::darkFeathers,
                            colour::faceDisc, colour::eye, colour::pupil, colour::highlight,
                            colour::orange, colour::mouth, colour::belly, colour::bellyMarks})
        drawingColours.append(c.rgb());
    QList<QRgb> palette{qRgba(255, 255, 255, 0)};
    palette.append(paletteWithMixtures(drawingColours, {0.25, 0.5, 0.75}));
    return palette;
}
} // namespace

void writeOwl(const QDir &dir)
{
    constexpr int transparentIndex = 0;
    for (const int scale : pictureScales)
        writeGif(dir.filePath(scaledFileName(QStringLiteral("owl"), scale, QStringLiteral(".gif"))),
                 toPaletteImage(withHardEdges(drawOwl(scale)), owlPalette(), transparentIndex),
                 GifVersion::Gif89a, transparentIndex);
}
