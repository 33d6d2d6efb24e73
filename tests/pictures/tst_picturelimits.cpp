// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures whose few bytes claim far more pixels than any picture the program carries, or a frame
// that is not where a frame can be: the program's decoders refuse them, and refuse a huge one
// before they allocate what its header claims. A picture at the limit still decodes.

#include "toolkit/pictures/picturedecoder.h"
#include "toolkit/pictures/picturelimits.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtTest>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <QFile>
#endif

namespace {

// A JPEG of a small picture whose frame header is made to claim another size: its data holds the
// small picture's scans only.
QByteArray jpegClaiming(QSize claimed, bool progressive)
{
    QImage image(64, 48, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 4));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return {};
    QByteArray data = buffer.data();
    // The frame header: FF C0 (baseline) or FF C2 (progressive), its length, the precision, then
    // the height and the width, big-endian.
    const char marker[] = {'\xFF', progressive ? '\xC2' : '\xC0'};
    const qsizetype at = data.indexOf(QByteArray(marker, 2));
    if (at < 0)
        return {};
    data[at + 5] = char(claimed.height() >> 8);
    data[at + 6] = char(claimed.height() & 0xFF);
    data[at + 7] = char(claimed.width() >> 8);
    data[at + 8] = char(claimed.width() & 0xFF);
    return data;
}

// A whole JPEG of that size, every pixel in its data.
QByteArray jpegOfSize(QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(qRgb(200, 40, 90));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return QImageWriter(&buffer, "jpeg").write(image) ? buffer.data() : QByteArray();
}

void appendWord(QByteArray &data, int value)
{
    data.append(char(value & 0xFF));
    data.append(char((value >> 8) & 0xFF));
}

// The LZW codes of pixels many pixels of colour 0 at a minimum code size of 2, one code a pixel,
// in data sub-blocks: the codes a GIF decoder expects, the code size growing with the table and a
// clear code before the table is full.
QByteArray lzwOfPixels(qint64 pixels)
{
    const int clear = 4;
    const int end = 5;
    QByteArray codes;
    quint32 bits = 0;
    int held = 0;
    int size = 3;
    int next = clear + 2;
    bool first = true;
    const auto put = [&](int code) {
        bits |= quint32(code) << held;
        held += size;
        while (held >= 8) {
            codes.append(char(bits & 0xFF));
            bits >>= 8;
            held -= 8;
        }
    };
    put(clear);
    for (qint64 i = 0; i < pixels; ++i) {
        if (next >= 4000) {
            put(clear);
            size = 3;
            next = clear + 2;
            first = true;
        }
        put(0);
        // Every code after the first since a clear code adds an entry to the table.
        if (!first && ++next == 1 << size && size < 12)
            ++size;
        first = false;
    }
    put(end);
    if (held > 0)
        codes.append(char(bits & 0xFF));
    QByteArray blocks;
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        blocks.append(char(block.size()));
        blocks.append(block);
    }
    blocks.append('\0');
    return blocks;
}

// A GIF89a of one frame at a place on a screen of a size, with a two-colour table and data that
// gives exactly the frame's pixels.
QByteArray gif(QSize screen, QRect frame)
{
    QByteArray data("GIF89a");
    appendWord(data, screen.width());
    appendWord(data, screen.height());
    data.append(char(0x80)); // a global colour table of two colours
    data.append(2, '\0');
    data.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    data.append(char(0x2C));
    appendWord(data, frame.x());
    appendWord(data, frame.y());
    appendWord(data, frame.width());
    appendWord(data, frame.height());
    data.append('\0');
    data.append(char(2)); // the minimum code size
    data.append(lzwOfPixels(qint64(frame.width()) * frame.height()));
    data.append(char(0x3B));
    return data;
}

#ifdef Q_OS_LINUX
// The process's address space, now and at its largest so far, in bytes: every allocation of a
// size takes that much of it, whether or not its pages are touched.
struct AddressSpace
{
    qint64 now = -1;
    qint64 peak = -1;
};

AddressSpace addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    AddressSpace space;
    if (!status.open(QIODevice::ReadOnly))
        return space;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "VmSize:")
            space.now = fields[1].toLongLong() * 1024;
        else if (fields[0] == "VmPeak:")
            space.peak = fields[1].toLongLong() * 1024;
    }
    return space;
}
#endif

} // namespace

class TestPictureLimits : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void atTheLimit_data();
    void atTheLimit();
};

void TestPictureLimits::refused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("why");
    const QString tooLarge = QStringLiteral("larger than any picture");
    for (const bool progressive : {false, true}) {
        const char *kind = progressive ? "progressive" : "baseline";
        for (const QSize claimed :
             {QSize(20000, 20000), QSize(65500, 65500), QSize(2049, 16), QSize(16, 2049)}) {
            QTest::addRow("%s JPEG claiming %d x %d", kind, claimed.width(), claimed.height())
                << jpegClaiming(claimed, progressive) << QByteArray("jpeg") << tooLarge;
        }
    }
    // Qt's GIF reader allocates the whole screen for the first frame, up to its own limit of
    // 128 MB.
    QTest::newRow("GIF screen 5000 x 5000")
        << gif(QSize(5000, 5000), QRect(0, 0, 1, 1)) << QByteArray("gif") << tooLarge;
    QTest::newRow("GIF screen 65535 x 65535")
        << gif(QSize(65535, 65535), QRect(0, 0, 1, 1)) << QByteArray("gif") << tooLarge;
    QTest::newRow("GIF screen 2049 x 1")
        << gif(QSize(2049, 1), QRect(0, 0, 1, 1)) << QByteArray("gif") << tooLarge;
    QTest::newRow("GIF frame outside its screen") << gif(QSize(16, 16), QRect(20000, 20000, 2, 2))
                                                  << QByteArray("gif") << QStringLiteral("outside");
    QTest::newRow("GIF frame partly outside its screen")
        << gif(QSize(16, 16), QRect(10, 4, 8, 8)) << QByteArray("gif") << QStringLiteral("outside");
    QTest::newRow("GIF frame below its screen")
        << gif(QSize(16, 16), QRect(0, 15, 4, 2)) << QByteArray("gif") << QStringLiteral("outside");
    QTest::newRow("GIF frame 0 x 0")
        << gif(QSize(16, 16), QRect(0, 0, 0, 0)) << QByteArray("gif") << QStringLiteral("empty");
    QTest::newRow("GIF frame 0 wide")
        << gif(QSize(16, 16), QRect(0, 0, 0, 8)) << QByteArray("gif") << QStringLiteral("empty");
    QTest::newRow("GIF screen 0 x 0")
        << gif(QSize(0, 0), QRect(0, 0, 0, 0)) << QByteArray("gif") << QStringLiteral("empty");
}

// Refused, saying why, and on Linux without the address space the claimed size would take: far
// less than the largest picture the program decodes.
void TestPictureLimits::refused()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, format);
    QFETCH(QString, why);
    QVERIFY2(!data.isEmpty(), "the fixture could not be made");
#ifdef Q_OS_LINUX
    const AddressSpace before = addressSpace();
    QVERIFY(before.now > 0 && before.peak > 0);
#endif
    const DecodedPicture decoded = DecodePicture(data, format, 1);
#ifdef Q_OS_LINUX
    const AddressSpace after = addressSpace();
    // The peak moves only past what the process has taken before; a decoder that allocated the
    // claimed size, or even the largest picture it decodes, would move it past both.
    const qint64 allowed = qint64(MaxPictureSide) * MaxPictureSide * 4;
    const qint64 grew = after.peak - std::max(before.peak, before.now);
    qInfo("address space: %lld bytes now, %lld at the peak before; %lld at the peak after",
          before.now, before.peak, after.peak);
    QVERIFY2(after.peak <= std::max(before.peak, before.now + allowed),
             qPrintable(QStringLiteral("the address space grew by %1 MB past its peak")
                            .arg(grew / (1024 * 1024))));
#endif
    QVERIFY2(decoded.image.isNull(), "the picture was decoded");
    QVERIFY2(decoded.why.contains(why), qPrintable(decoded.why));
}

void TestPictureLimits::atTheLimit_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(MaxPictureSide, MaxPictureSide), QSize(MaxPictureSide, 1)}) {
        QTest::addRow("JPEG %d x %d", size.width(), size.height())
            << jpegOfSize(size) << QByteArray("jpeg") << size;
    }
    const QSize screen(MaxPictureSide, 40);
    QTest::newRow("GIF 2048 x 40, a frame in its corner")
        << gif(screen, QRect(MaxPictureSide - 8, 32, 8, 8)) << QByteArray("gif") << screen;
    QTest::newRow("GIF 2048 x 40, a frame as large")
        << gif(screen, QRect(QPoint(0, 0), screen)) << QByteArray("gif") << screen;
}

// The largest picture the program would decode still decodes, whole and of its size.
void TestPictureLimits::atTheLimit()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QVERIFY2(!data.isEmpty(), "the fixture could not be made");
    const DecodedPicture decoded = DecodePicture(data, format, 1);
    QVERIFY2(!decoded.image.isNull(), qPrintable(decoded.why));
    QCOMPARE(decoded.image.size(), size);
}

QTEST_GUILESS_MAIN(TestPictureLimits)
#include "tst_picturelimits.moc"
