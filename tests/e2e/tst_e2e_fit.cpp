// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktoppanel.h"
#include "programtest.h"
#include "windowplaces.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The real program on the screen the test runs on (XVFB_SCREEN, and a panel KALIMBARA_PANEL asks
// for): the whole window, frame included, inside the area the window manager leaves free; at its
// own size and centred on the screen where it fits there (moved off the panel where centred it
// would lie under it), else scaled down as one to the largest
// size that fits and centred in that area; fixed at the size it opened at, and drawn whole. Its
// own size is its definition's at the scale the system sets (KALIMBARA_SCREEN_SCALE, 1.25 for a
// Windows set to 125 per cent; 1 unless given).
class TestE2EFit : public ProgramTest
{
    Q_OBJECT

private slots:
    void opensWhollyInTheFreeArea();
};

static QString describe(const QRect &r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void TestE2EFit::opensWhollyInTheFreeArea()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect free = DesktopPanel::WorkArea();
    if (free.isEmpty())
        free = screen;
    const QRect client = program->clientGeometry();
    const QRect frame = program->frameGeometry();
    const QString seen = QStringLiteral("the frame at %1, the client area at %2, the free area %3")
                             .arg(describe(frame), describe(client), describe(free));
    if (const QByteArray dir = qgetenv("KALIMBARA_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("screen.png")));
    }
    qInfo("%s", qPrintable(seen));
    QVERIFY2(free.contains(frame), qPrintable(seen));

    const qreal inForce =
        qEnvironmentVariable("KALIMBARA_SCREEN_SCALE", QStringLiteral("1")).toDouble();
    const QSize own = (QSizeF(WindowPlaces::ClientSize()) * inForce).toSize();
    if (client.size() == own) {
        // It fits: placed as ever, centred on the screen, but moved off a panel it would lie
        // under then.
        const auto into = [](int at, int first, int last) {
            return std::max(first, std::min(at, last));
        };
        const QPoint centred(into(screen.left() + (screen.width() - frame.width()) / 2, free.left(),
                                  free.right() + 1 - frame.width()),
                             into(screen.top() + (screen.height() - frame.height()) / 2, free.top(),
                                  free.bottom() + 1 - frame.height()));
        // To the pixel at its own scale; at another, a window is placed by its own pixels, each
        // more than one of the screen's.
        const int slack = inForce == 1 ? 0 : int(std::ceil(inForce)) + 1;
        QVERIFY2((frame.topLeft() - centred).manhattanLength() <= slack, qPrintable(seen));
    } else {
        // Smaller as one, in both directions alike but for the rounding to whole pixels.
        QVERIFY2(client.width() < own.width() && client.height() < own.height(), qPrintable(seen));
        QVERIFY2(std::abs(client.width() * own.height() - client.height() * own.width()) <=
                     own.width() + own.height(),
                 qPrintable(seen));
        // As large as fits: against the free area's edges in one direction.
        QVERIFY2(std::min(free.width() - frame.width(), free.height() - frame.height()) <= 1,
                 qPrintable(seen));
        // Centred in the free area, to a pixel.
        const QPoint centred(free.left() + (free.width() - frame.width()) / 2,
                             free.top() + (free.height() - frame.height()) / 2);
        QVERIFY2((frame.topLeft() - centred).manhattanLength() <= 2, qPrintable(seen));
    }
    // Fixed at that size: the least and the largest size are the size of its X window.
    const QString window =
        ProgramDriver::xdotool({"search", "--name", QStringLiteral("^КАЛИМБАРА$")})
            .section('\n', 0, 0);
    const QString hints =
        ProgramDriver::tool(QStringLiteral("xprop"), {"-id", window, "WM_NORMAL_HINTS"});
    const QSize fixed = program->windowGeometry().size();
    const QString size = QStringLiteral("size: %1 by %2").arg(fixed.width()).arg(fixed.height());
    QVERIFY2(hints.contains("minimum " + size) && hints.contains("maximum " + size),
             qPrintable(hints));
    // Drawn to its edges: the right and bottom rows of the client area are the program's.
    const QImage shot = program->grab();
    QVERIFY(ProgramDriver::isPainted(
        shot.copy(QRect(shot.width() / 2, 0, shot.width() / 2, shot.height()))));
    QVERIFY(ProgramDriver::isPainted(
        shot.copy(QRect(0, shot.height() / 2, shot.width(), shot.height() / 2))));
}

QTEST_MAIN(TestE2EFit)
#include "tst_e2e_fit.moc"
