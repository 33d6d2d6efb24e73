// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shipped pictures in assets/, read back with Qt's own image readers: their formats and
// sizes, the segments of the stopwatch digits, where the task pictures carry ink and where
// they stay white, and the twice-as-large twins; and decoded whole by the program's own readers.

#include "taskset.h"
#include "toolkit/pictures/picture.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
QString assetPath(const QString &name)
{
    return QStringLiteral(KALIMBARA_ASSETS_DIR "/") + name;
}

QString scaledName(const QString &stem, int scale, const QString &extension)
{
    return stem + (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale)) + extension;
}

QString taskFile(int task, int scale)
{
    return scaledName(QStringLiteral("tasks/task%1").arg(task), scale, QStringLiteral(".jpg"));
}

QString digitFile(int digit, int scale)
{
    return scaledName(QStringLiteral("digits/digit%1").arg(digit), scale, QStringLiteral(".gif"));
}

QString owlFile(int scale)
{
    return scaledName(QStringLiteral("owl"), scale, QStringLiteral(".gif"));
}

QByteArray bytesOf(const QString &name)
{
    QFile file(assetPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage imageOf(const QString &name)
{
    return QImage(assetPath(name)).convertToFormat(QImage::Format_ARGB32);
}

constexpr int scales[] = {1, 2};

struct TaskSize
{
    int task;
    int height;
};
constexpr auto taskSizes = [] {
    std::array<TaskSize, TaskSet::Holders> sizes{};
    for (int n = 1; n <= TaskSet::Holders; ++n)
        sizes[n - 1] = {n, TaskSet::Of(n).pictureHeight};
    return sizes;
}();
constexpr int taskWidth = TaskSet::PictureWidth;
constexpr QSize digitSize(26, 40);
constexpr QSize owlSize(67, 78);

quint16 bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return quint16((quint8(bytes[at]) << 8) | quint8(bytes[at + 1]));
}

quint16 littleEndian16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

// The marker segments of a JPEG from its start up to the first scan.
struct JpegSegment
{
    quint8 marker;
    QByteArray payload;
};

QList<JpegSegment> jpegSegments(const QByteArray &bytes)
{
    QList<JpegSegment> segments;
    if (bytes.size() < 4 || quint8(bytes[0]) != 0xFF || quint8(bytes[1]) != 0xD8)
        return segments;
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && quint8(bytes[at]) == 0xFF) {
        const quint8 marker = quint8(bytes[at + 1]);
        const quint16 length = bigEndian16(bytes, at + 2);
        segments.append({marker, bytes.mid(at + 4, length - 2)});
        if (marker == 0xDA) // start of scan: entropy-coded data follows
            break;
        at += 2 + length;
    }
    return segments;
}

bool isStartOfFrame(quint8 marker)
{
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) are not frames.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

int grey(QRgb pixel)
{
    return qGray(pixel);
}

double meanGrey(const QImage &image, const QRect &area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += grey(image.pixel(x, y));
    return sum / (area.width() * area.height());
}

int darkestGrey(const QImage &image, const QRect &area)
{
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, grey(image.pixel(x, y)));
    return darkest;
}

QRect scaled(const QRect &area, int scale)
{
    return QRect(area.topLeft() * scale, area.size() * scale);
}

// Kinds of shipped picture, each with what its format must be beyond size and decoding.
enum class Kind { TaskPicture, DigitGlyph, Owl, IconPng, Ico };

// What an area of a task picture must hold.
enum class Expect {
    Ink,   // some pixel is dark: text or a formula is printed here
    Blank, // nothing is printed: no pixel darker than a faint smoothing grey
    White, // pure white paper, every pixel 255
    Rule,  // a solid horizontal rule: some row of the area is dark all across
};

// Segments of a seven-segment digit: a top, b upper right, c lower right, d bottom,
// e lower left, f upper left, g middle. A point well inside each, in the 26 x 40 glyph,
// allowing for the slant of the digits.
struct SegmentSample
{
    char segment;
    QPoint centre;
};
constexpr SegmentSample segmentSamples[] = {{'a', {14, 4}},  {'b', {21, 12}}, {'c', {19, 28}},
                                            {'d', {12, 36}}, {'e', {5, 28}},  {'f', {6, 12}},
                                            {'g', {13, 20}}};
} // namespace

class PictureTests : public QObject
{
    Q_OBJECT

private slots:
    void shippedPictures_data();
    void shippedPictures();

    void digitSegments_data();
    void digitSegments();

    void taskPictureAreas_data();
    void taskPictureAreas();

    void typesetTasksAreGrey_data();
    void typesetTasksAreGrey();

    void scannedTasksLookScanned_data();
    void scannedTasksLookScanned();

    void highDensityTwins_data();
    void highDensityTwins();

    void decodedWhole_data();
    void decodedWhole();

private:
    void checkTaskPicture(const QByteArray &bytes, const QSize &size);
    void checkDigitGlyph(const QByteArray &bytes, const QImage &image);
    void checkOwl(const QByteArray &bytes, const QImage &image);
    void checkIconPng(const QImage &image);
    void checkIco(const QByteArray &bytes, const QImage &image);
};

void PictureTests::shippedPictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Kind>("kind");

    for (const int scale : scales) {
        for (const TaskSize &task : taskSizes)
            QTest::addRow("%s", qPrintable(taskFile(task.task, scale)))
                << taskFile(task.task, scale) << QByteArray("jpeg")
                << QSize(taskWidth, task.height) * scale << Kind::TaskPicture;
        for (int digit = 0; digit <= 9; ++digit)
            QTest::addRow("%s", qPrintable(digitFile(digit, scale)))
                << digitFile(digit, scale) << QByteArray("gif") << digitSize * scale
                << Kind::DigitGlyph;
        QTest::addRow("%s", qPrintable(owlFile(scale)))
            << owlFile(scale) << QByteArray("gif") << owlSize * scale << Kind::Owl;
    }
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral("icon/kalimbara-%1.png").arg(size);
        QTest::addRow("%s", qPrintable(file))
            << file << QByteArray("png") << QSize(size, size) << Kind::IconPng;
    }
    QTest::addRow("icon/kalimbara.ico")
        << QStringLiteral("icon/kalimbara.ico") << QByteArray("ico") << QSize(32, 32) << Kind::Ico;
}

void PictureTests::shippedPictures()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(Kind, kind);

    QImageReader reader(assetPath(file));
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);

    const QByteArray bytes = bytesOf(file);
    switch (kind) {
    case Kind::TaskPicture:
        checkTaskPicture(bytes, size);
        break;
    case Kind::DigitGlyph:
        checkDigitGlyph(bytes, image);
        break;
    case Kind::Owl:
        checkOwl(bytes, image);
        break;
    case Kind::IconPng:
        checkIconPng(image);
        break;
    case Kind::Ico:
        checkIco(bytes, image);
        break;
    }
}

void PictureTests::checkTaskPicture(const QByteArray &bytes, const QSize &size)
{
    const QList<JpegSegment> segments = jpegSegments(bytes);
    QVERIFY(!segments.isEmpty());
    // JFIF: an APP0 segment named "JFIF" right after the start of the image.
    QCOMPARE(segments.first().marker, quint8(0xE0));
    QVERIFY(segments.first().payload.startsWith(QByteArray("JFIF\0", 5)));

    // Baseline: one frame, of the baseline kind (SOF0), and so not progressive (SOF2).
    QList<JpegSegment> frames;
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(frames),
                 [](const JpegSegment &segment) { return isStartOfFrame(segment.marker); });
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first().marker, quint8(0xC0));

    // The frame: 8-bit samples, the picture's size, three components (colour).
    const QByteArray &frame = frames.first().payload;
    QVERIFY(frame.size() >= 6);
    QCOMPARE(quint8(frame[0]), quint8(8));
    QCOMPARE(int(bigEndian16(frame, 1)), size.height());
    QCOMPARE(int(bigEndian16(frame, 3)), size.width());
    QCOMPARE(quint8(frame[5]), quint8(3));
}

namespace {
int gifGlobalColourTableSize(const QByteArray &bytes)
{
    const quint8 packed = quint8(bytes[10]);
    return (packed & 0x80) ? 2 << (packed & 0x07) : 0;
}

int gifFrameCount(const QString &file)
{
    return QImageReader(assetPath(file)).imageCount();
}
} // namespace

void PictureTests::checkDigitGlyph(const QByteArray &bytes, const QImage &image)
{
    QVERIFY(bytes.size() > 13);
    QCOMPARE(bytes.left(6), QByteArray("GIF87a"));
    QCOMPARE(gifGlobalColourTableSize(bytes), 64);
    QFETCH(QString, file);
    QCOMPARE(gifFrameCount(file), 1);
    QVERIFY(!image.hasAlphaChannel());
}

void PictureTests::checkOwl(const QByteArray &bytes, const QImage &image)
{
    QVERIFY(bytes.size() > 13);
    // A transparent colour needs GIF89a's graphic control extension.
    QCOMPARE(bytes.left(6), QByteArray("GIF89a"));
    QVERIFY(gifGlobalColourTableSize(bytes) > 0);
    QFETCH(QString, file);
    QCOMPARE(gifFrameCount(file), 1);
    QVERIFY(image.hasAlphaChannel());

    // About a third of the pixels transparent, the rest opaque: hard edges, no half tones.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    int transparent = 0;
    int partial = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const int alpha = qAlpha(pixels.pixel(x, y));
            transparent += alpha == 0;
            partial += alpha != 0 && alpha != 255;
        }
    QCOMPARE(partial, 0);
    const double share = double(transparent) / (pixels.width() * pixels.height());
    QVERIFY2(share > 0.25 && share < 0.42, qPrintable(QString::number(share)));

    // A thin dark outline: where the figure meets the background its pixels are dark.
    const auto isClear = [&](int x, int y) {
        return !pixels.rect().contains(x, y) || qAlpha(pixels.pixel(x, y)) == 0;
    };
    int edge = 0;
    int darkEdge = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            if (isClear(x, y))
                continue;
            if (isClear(x - 1, y) || isClear(x + 1, y) || isClear(x, y - 1) || isClear(x, y + 1)) {
                ++edge;
                darkEdge += grey(pixels.pixel(x, y)) < 110;
            }
        }
    QVERIFY(edge > 0);
    QVERIFY2(darkEdge >= 0.9 * edge,
             qPrintable(QStringLiteral("%1 of %2").arg(darkEdge).arg(edge)));
}

void PictureTests::checkIconPng(const QImage &image)
{
    QVERIFY(image.hasAlphaChannel());
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    // A rounded tile: the very corners are clear, the middle is solid.
    QCOMPARE(qAlpha(pixels.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(pixels.pixel(pixels.width() - 1, pixels.height() - 1)), 0);
    QCOMPARE(qAlpha(pixels.pixel(pixels.width() / 2, pixels.height() / 2)), 255);
}

void PictureTests::checkIco(const QByteArray &bytes, const QImage &image)
{
    // One picture, 32 x 32 in 16 colours (4 bits per pixel), with its mask.
    QVERIFY(bytes.size() > 6 + 16 + 40);
    QCOMPARE(littleEndian16(bytes, 0), quint16(0)); // reserved
    QCOMPARE(littleEndian16(bytes, 2), quint16(1)); // an icon, not a cursor
    QCOMPARE(littleEndian16(bytes, 4), quint16(1)); // one picture
    QCOMPARE(quint8(bytes[6]), quint8(32));
    QCOMPARE(quint8(bytes[7]), quint8(32));
    QCOMPARE(quint8(bytes[8]), quint8(16));
    QCOMPARE(littleEndian16(bytes, 12), quint16(4));
    const qsizetype offset =
        qsizetype(quint32(littleEndian16(bytes, 18)) | (quint32(littleEndian16(bytes, 20)) << 16));
    QVERIFY(offset + 40 <= bytes.size());
    QCOMPARE(littleEndian16(bytes, offset + 14), quint16(4)); // bits per pixel of the bitmap

    // The mask makes the corners transparent.
    QVERIFY(image.hasAlphaChannel());
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(pixels.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(pixels.pixel(16, 16)), 255);
}

void PictureTests::digitSegments_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("lit");

    const char *const lit[] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                               "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    for (const int scale : scales)
        for (int digit = 0; digit <= 9; ++digit)
            QTest::addRow("%d at %dx", digit, scale)
                << digit << scale << QString::fromLatin1(lit[digit]);
}

void PictureTests::digitSegments()
{
    QFETCH(int, digit);
    QFETCH(int, scale);
    QFETCH(QString, lit);

    const QImage glyph = imageOf(digitFile(digit, scale));
    QCOMPARE(glyph.size(), digitSize * scale);
    for (const SegmentSample &sample : segmentSamples) {
        const QRect area = scaled(QRect(sample.centre - QPoint(1, 1), QSize(3, 3)), scale);
        const double level = meanGrey(glyph, area);
        const bool shouldBeLit = lit.contains(QLatin1Char(sample.segment));
        const QString what =
            QStringLiteral("segment %1 has grey %2").arg(QLatin1Char(sample.segment)).arg(level);
        if (shouldBeLit)
            QVERIFY2(level < 60, qPrintable(what));
        else
            QVERIFY2(level > 220, qPrintable(what));
    }

    // Lit segments are near-black, about RGB 4, 2, 4.
    const QRgb ink =
        glyph.pixel(scaled(QRect(segmentSamples[6].centre, QSize(1, 1)), scale).topLeft());
    if (lit.contains(QLatin1Char('g'))) {
        QVERIFY(qRed(ink) <= 10 && qGreen(ink) <= 10 && qBlue(ink) <= 10);
    }

    // The background, seen in the corners the slanted digit leaves free, is a light grey
    // dithered between 236 and 246.
    for (const QRect &corner : {QRect(0, 0, 2, 2), QRect(24, 38, 2, 2)}) {
        const QRect area = scaled(corner, scale);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = glyph.pixel(x, y);
                QVERIFY(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel));
                QVERIFY(qRed(pixel) >= 236 && qRed(pixel) <= 246);
            }
    }
}

void PictureTests::taskPictureAreas_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<Expect>("expect");

    struct Area
    {
        const char *what;
        QRect area;
        Expect expect;
    };
    // Tasks 1 and 2: question line with capitals from y 34 to the baseline at y 55, the
    // fraction's bar 3 pixels thick on the top of the small letters (y 41), its numerator
    // above the capitals and its denominator below the baseline; answers on baselines 111
    // and 151, the word from x 80.
    const QList<Area> yesNo = {
        {"question capitals reach y 34", QRect(20, 34, 20, 2), Expect::Ink},
        {"question baseline at y 55", QRect(20, 54, 300, 2), Expect::Ink},
        {"nothing just above the question's capitals", QRect(20, 30, 320, 3), Expect::Blank},
        {"fraction bar", QRect(350, 41, 16, 3), Expect::Rule},
        {"numerator", QRect(346, 8, 24, 24), Expect::Ink},
        {"numerator clear of the capitals' rows", QRect(346, 33, 24, 2), Expect::Blank},
        {"bar clear of the denominator", QRect(346, 45, 24, 10), Expect::Blank},
        {"denominator", QRect(346, 57, 24, 21), Expect::Ink},
        {"answer 1 number", QRect(0, 90, 30, 22), Expect::Ink},
        {"answer 1 baseline", QRect(0, 110, 30, 2), Expect::Ink},
        {"answer 1 word", QRect(80, 96, 40, 16), Expect::Ink},
        {"gap before answer 1 word", QRect(40, 88, 38, 26), Expect::Blank},
        {"answer 2 number", QRect(0, 130, 30, 22), Expect::Ink},
        {"answer 2 baseline", QRect(0, 150, 30, 2), Expect::Ink},
        {"answer 2 word", QRect(80, 136, 50, 16), Expect::Ink},
        {"right margin", QRect(480, 0, 250, 160), Expect::White},
        {"left margin", QRect(0, 0, 12, 80), Expect::White},
        {"bottom margin", QRect(0, 168, 730, 27), Expect::White},
    };
    // Tasks 3 to 5: two question lines (baselines 31 and 71), two fractions with bars 2
    // pixels thick at y 120 about a dotted square of 25 pixels, three answers on baseline 225.
    const QList<Area> signCommon = {
        {"question line 1 baseline", QRect(9, 30, 700, 2), Expect::Ink},
        {"question line 2 baseline", QRect(9, 70, 370, 2), Expect::Ink},
        {"white below the question", QRect(0, 82, 730, 6), Expect::White},
        {"sign box top dots", QRect(370, 109, 25, 3), Expect::Ink},
        {"sign box bottom dots", QRect(370, 131, 25, 3), Expect::Ink},
        {"sign box left dots", QRect(370, 112, 3, 19), Expect::Ink},
        {"sign box right dots", QRect(392, 112, 3, 19), Expect::Ink},
        {"sign box inside", QRect(375, 114, 15, 15), Expect::Blank},
        {"left of the comparison", QRect(0, 90, 300, 60), Expect::White},
        {"right of the comparison", QRect(464, 90, 266, 60), Expect::White},
        {"white between comparison and answers", QRect(0, 156, 730, 40), Expect::White},
        {"answer 1", QRect(0, 204, 50, 22), Expect::Ink},
        {"answer 1 baseline", QRect(0, 224, 50, 2), Expect::Ink},
        {"answer 2", QRect(322, 204, 50, 22), Expect::Ink},
        {"answer 3", QRect(652, 204, 60, 22), Expect::Ink},
        {"between answers 1 and 2", QRect(80, 196, 224, 36), Expect::White},
        {"between answers 2 and 3", QRect(400, 196, 232, 36), Expect::White},
    };
    const QList<Area> twoDigitBars = {
        {"left fraction bar", QRect(318, 120, 33, 2), Expect::Rule},
        {"right fraction bar", QRect(413, 120, 33, 2), Expect::Rule},
        {"left numerator", QRect(318, 94, 33, 22), Expect::Ink},
        {"left denominator", QRect(318, 126, 33, 22), Expect::Ink},
        {"right numerator", QRect(413, 94, 33, 22), Expect::Ink},
        {"right denominator", QRect(413, 126, 33, 22), Expect::Ink},
    };
    const QList<Area> oneDigitBars = {
        {"left fraction bar", QRect(336, 120, 15, 2), Expect::Rule},
        {"right fraction bar", QRect(413, 120, 15, 2), Expect::Rule},
        {"left numerator", QRect(336, 94, 15, 22), Expect::Ink},
        {"right denominator", QRect(413, 126, 15, 22), Expect::Ink},
    };
    // Task 6: question on baseline 29, a series of four fractions with bars at y 80 from
    // about x 273 to 485, four answers with their bars at y 198 from x 11, 214, 419, 644.
    const QList<Area> series = {
        {"question baseline", QRect(9, 28, 630, 2), Expect::Ink},
        {"first fraction bar of the series", QRect(275, 80, 33, 2), Expect::Rule},
        {"last fraction bar of the series", QRect(439, 80, 33, 2), Expect::Rule},
        {"series numerators", QRect(273, 54, 212, 22), Expect::Ink},
        {"series denominators", QRect(273, 84, 212, 22), Expect::Ink},
        {"left of the series", QRect(0, 40, 260, 72), Expect::White},
        {"right of the series", QRect(496, 40, 234, 72), Expect::White},
        {"white between series and answers", QRect(0, 112, 730, 56), Expect::White},
        {"answer 1 number", QRect(11, 190, 25, 17), Expect::Ink},
        {"answer 2 number", QRect(214, 190, 25, 17), Expect::Ink},
        {"answer 3 number", QRect(419, 190, 25, 17), Expect::Ink},
        {"answer 4 number", QRect(644, 190, 25, 17), Expect::Ink},
        {"answer 1 fraction bar", QRect(46, 198, 33, 2), Expect::Rule},
        {"answer 2 fraction bar", QRect(249, 198, 33, 2), Expect::Rule},
        {"answer 3 fraction bar", QRect(454, 198, 33, 2), Expect::Rule},
        {"answer 4 fraction bar", QRect(679, 198, 33, 2), Expect::Rule},
        {"between answers 1 and 2", QRect(96, 168, 104, 64), Expect::White},
        {"between answers 3 and 4", QRect(504, 168, 128, 64), Expect::White},
    };

    const auto add = [](int task, const QList<Area> &areas) {
        for (const int scale : scales)
            for (const Area &area : areas)
                QTest::addRow("task %d at %dx: %s", task, scale, area.what)
                    << task << scale << area.area << area.expect;
    };
    add(1, yesNo);
    add(2, yesNo);
    for (const int task : {3, 4}) {
        add(task, signCommon);
        add(task, twoDigitBars);
    }
    add(5, signCommon);
    add(5, oneDigitBars);
    add(6, series);
}

void PictureTests::taskPictureAreas()
{
    QFETCH(int, task);
    QFETCH(int, scale);
    QFETCH(QRect, area);
    QFETCH(Expect, expect);

    const QImage picture = imageOf(taskFile(task, scale));
    const QRect pixels = scaled(area, scale);
    QVERIFY(picture.rect().contains(pixels));
    switch (expect) {
    case Expect::Ink:
        QVERIFY2(darkestGrey(picture, pixels) < 80, "no ink");
        break;
    case Expect::Blank:
        QVERIFY2(darkestGrey(picture, pixels) > 200, "ink where nothing is printed");
        break;
    case Expect::White:
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (picture.pixel(x, y) != qRgb(255, 255, 255))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not white").arg(x).arg(y)));
        break;
    case Expect::Rule: {
        bool solidRow = false;
        for (int y = pixels.top(); y <= pixels.bottom() && !solidRow; ++y) {
            solidRow = true;
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                solidRow = solidRow && grey(picture.pixel(x, y)) < 80;
        }
        QVERIFY2(solidRow, "no solid rule");
        break;
    }
    }
}

void PictureTests::typesetTasksAreGrey_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("scale");
    for (const int scale : scales)
        for (int task = 1; task <= 6; ++task)
            QTest::addRow("task %d at %dx", task, scale) << task << scale;
}

void PictureTests::typesetTasksAreGrey()
{
    QFETCH(int, task);
    QFETCH(int, scale);

    // Black text on white smoothed in greys only: no pixel takes on a colour.
    const QImage picture = imageOf(taskFile(task, scale));
    int mostColour = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const auto [low, high] = std::minmax({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            mostColour = std::max(mostColour, high - low);
        }
    QVERIFY2(mostColour <= 3, qPrintable(QString::number(mostColour)));
}

void PictureTests::scannedTasksLookScanned_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QList<int>>("baselines");
    // The question's lines and then the answers' lines, as printed.
    const QList<std::pair<int, QList<int>>> tasks = {{7, {34, 64, 108, 142}},
                                                     {8, {34, 84, 148, 186}},
                                                     {9, {46, 102, 134, 166, 198}},
                                                     {10, {46, 98, 128, 158, 188}}};
    for (const int scale : scales)
        for (const auto &[task, baselines] : tasks)
            QTest::addRow("task %d at %dx", task, scale) << task << scale << baselines;
}

void PictureTests::scannedTasksLookScanned()
{
    QFETCH(int, task);
    QFETCH(int, scale);
    QFETCH(QList<int>, baselines);

    const QImage picture = imageOf(taskFile(task, scale));

    // Every line carries text at its baseline, starting at the left margin.
    for (const int baseline : baselines)
        QVERIFY2(darkestGrey(picture, scaled(QRect(14, baseline - 2, 120, 3), scale)) < 90,
                 qPrintable(QStringLiteral("no text on baseline %1").arg(baseline)));

    // Off-white paper, about 251, with faint grain: most pixels a step or two off the
    // paper's usual value, hardly any far from it, and none of it pure white.
    const QRect paper = scaled(QRect(0, 0, 730, 6), scale);
    const double mean = meanGrey(picture, paper);
    QVERIFY2(mean > 248 && mean < 254, qPrintable(QString::number(mean)));
    QList<int> greys;
    for (int y = paper.top(); y <= paper.bottom(); ++y)
        for (int x = paper.left(); x <= paper.right(); ++x)
            greys.append(grey(picture.pixel(x, y)));
    std::sort(greys.begin(), greys.end());
    const int median = greys[greys.size() / 2];
    const auto share = [&](auto predicate) {
        return double(std::count_if(greys.begin(), greys.end(), predicate)) / greys.size();
    };
    QVERIFY(share([&](int g) { return g != median; }) > 0.2);
    QVERIFY(share([&](int g) { return std::abs(g - median) > 8; }) < 0.02);
    QVERIFY(share([](int g) { return g == 255; }) < 0.2);

    // A few coloured flecks somewhere on the page.
    int colouredPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const auto [low, high] = std::minmax({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            colouredPixels += high - low > 12;
        }
    QVERIFY2(colouredPixels > 0, "no coloured flecks");
    QVERIFY2(colouredPixels < 200 * scale * scale, qPrintable(QString::number(colouredPixels)));
}

void PictureTests::highDensityTwins_data()
{
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("twin");
    for (const TaskSize &task : taskSizes)
        QTest::addRow("task %d", task.task) << taskFile(task.task, 1) << taskFile(task.task, 2);
    for (int digit = 0; digit <= 9; ++digit)
        QTest::addRow("digit %d", digit) << digitFile(digit, 1) << digitFile(digit, 2);
    QTest::addRow("owl") << owlFile(1) << owlFile(2);
}

void PictureTests::highDensityTwins()
{
    QFETCH(QString, normal);
    QFETCH(QString, twin);

    // Premultiplied, so that the colour of a transparent pixel does not count.
    const QImage small = imageOf(normal).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage large = imageOf(twin).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!small.isNull());
    QCOMPARE(large.size(), small.size() * 2);

    // The same picture: brought down to the normal size, the twin shows what the normal one
    // shows, in the same places and colours, up to smoothing.
    const QImage reduced = large.scaledToWidth(small.width(), Qt::SmoothTransformation);
    QCOMPARE(reduced.size(), small.size());
    double difference = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb a = small.pixel(x, y);
            const QRgb b = reduced.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
        }
    difference /= 4.0 * small.width() * small.height();
    QVERIFY2(difference < 8, qPrintable(QString::number(difference)));
}

void PictureTests::decodedWhole_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("whole");
    const auto asset = [](const QString &name) {
        QTest::addRow("%s", qPrintable(name)) << assetPath(name) << true;
    };
    for (const int scale : scales) {
        for (const TaskSize &task : taskSizes)
            asset(taskFile(task.task, scale));
        for (int digit = 0; digit <= 9; ++digit)
            asset(digitFile(digit, scale));
        asset(owlFile(scale));
    }
    // The same readers refuse pictures whose data is damaged after a header that reads.
    for (const char *damaged :
         {"cut.jpg", "scrambled.jpg", "cut.gif", "scrambled.gif", "scrambled-transparent.gif"})
        QTest::addRow("damaged %s", damaged)
            << QStringLiteral(KALIMBARA_DAMAGED_DIR "/") + QLatin1String(damaged) << false;
}

// What the program decodes of each picture it carries, as it decodes it when the picture is
// first drawn: the whole picture, with the pixels Qt's own reader gives, so that a damaged asset
// fails here before the program reports it to a pupil.
void PictureTests::decodedWhole()
{
    QFETCH(QString, path);
    QFETCH(bool, whole);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A twin of twice the pixels is read as the program reads it on a dense screen.
    const int ratio = path.contains(QLatin1String("@2x")) ? 2 : 1;
    const TGraphicPtr graphic = TGraphic::FromHeader(file.readAll(), ratio, path);
    QVERIFY2(graphic, "its header does not read");
    const QImage &decoded = graphic->image();
    if (!whole) {
        QVERIFY(decoded.isNull());
        QVERIFY(!graphic->failure().empty());
        return;
    }
    QVERIFY2(!decoded.isNull(), graphic->failure().c_str());
    const QImage byQt = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), byQt);
}

QTEST_GUILESS_MAIN(PictureTests)
#include "tst_pictures.moc"
