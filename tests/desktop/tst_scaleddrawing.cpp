// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"

#include <QBackingStore>
#include <QPainter>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformbackingstore.h>

// The window drawn at a scale of Qt's, as a web page fitted to a phone or a zoomed page draws
// it, and a desktop at 125 %: every device pixel of its image is drawn by the window or one of
// its controls. (A pixel that none draws keeps what the image held before, black in a browser.)
class TestScaledDrawing : public FormTest
{
    Q_OBJECT

private slots:
    void everyDevicePixelDrawn_data();
    void everyDevicePixelDrawn();
    void cleanup();
};

void TestScaledDrawing::everyDevicePixelDrawn_data()
{
    QTest::addColumn<qreal>("scale");

    QTest::newRow("1") << 1.0;
    QTest::newRow("1.165, a phone of 3 device pixels upright") << 3 * 390 / 1004.0;
    QTest::newRow("1.25, a desktop at 125 %") << 1.25;
    QTest::newRow("1.275, a page at 200 % in 1280 pixels") << 2 * 640 / 1004.0;
    QTest::newRow("1.439, a phone of 2 device pixels on its side") << 2 * 722 / 1004.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("1.75") << 1.75;
}

void TestScaledDrawing::everyDevicePixelDrawn()
{
    QFETCH(qreal, scale);

    // The pictures are chosen for the scale as the window is read, so it is read again.
    Fixture::DestroyMainForm();
    QHighDpiScaling::setGlobalFactor(scale);
    Fixture::CreateMainForm();
    Fixture::ShowMainForm();
    QCOMPARE(Form1->windowHandle()->devicePixelRatio(), scale);

    // The window's image filled with a colour the window never shows, then the window drawn.
    QBackingStore *store = Form1->backingStore();
    const QRect whole(QPoint(), Form1->size());
    store->beginPaint(whole);
    {
        QPainter painter(store->paintDevice());
        painter.fillRect(whole.adjusted(0, 0, 1, 1), Qt::magenta);
    }
    store->endPaint();
    for (QWidget *control : Form1->findChildren<QWidget *>())
        control->update();
    Form1->repaint();

    const QImage image = store->handle()->toImage();
    QCOMPARE(image.size(), (QSizeF(whole.size()) * scale).toSize());
    QList<QPoint> undrawn;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 255))
                undrawn << QPoint(x, y);
        }
    }
    QVERIFY2(undrawn.isEmpty(), qPrintable(QStringLiteral("%1 device pixels undrawn, the first at "
                                                          "(%2, %3)")
                                               .arg(undrawn.size())
                                               .arg(undrawn.value(0).x())
                                               .arg(undrawn.value(0).y())));
}

void TestScaledDrawing::cleanup()
{
    Fixture::DestroyMainForm();
    QHighDpiScaling::setGlobalFactor(1);
    FormTest::cleanup();
}

KALIMBARA_TEST_MAIN(TestScaledDrawing)
#include "tst_scaleddrawing.moc"
