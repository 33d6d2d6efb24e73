#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#ifdef KALIMBARA_DECODE_ON_WORKERS
#include <QFuture>
#endif
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// A colour as window definitions store it: 0x00BBGGRR for a fixed colour, or a system colour
// (high bit set) that follows the platform's palette.
enum TColor : quint32 {
    clBlack = 0x000000,
    clRed = 0x0000FF,
    clLime = 0x00FF00,
    clGray = 0x808080,
    clSilver = 0xC0C0C0,
    clWhite = 0xFFFFFF,
    clWindowFrame = 0x80000006,
    clWindowText = 0x80000008,
    clBtnFace = 0x8000000F,
};

QColor ColorToQColor(TColor color);

// Font faces of window definitions are Windows faces. Windows draws those it has itself; every
// other face is mapped to a metric-compatible one the program carries, so the window measures the
// same on every machine.
namespace Fonts {
// Registers the carried faces; call once before the first window is built.
void RegisterStandIns();
// The font for a definition's face and height (a negative height is the character height in
// pixels, a positive one the height of the character cell).
QFont Make(const QString &face, int height, const QFont &base);
} // namespace Fonts

// What a picture holds: the compressed data of a picture file, whose header has been read, and
// the image decoded from it the first time its pixels are asked for (a picture is drawn, or its
// pixels are read). Holders a program never shows never decode; a picture whose format may hold
// transparency decodes as it is read, to tell whether it covers its control. Once decoded the
// image never changes, so pictures can share it; it is painted as it is, without a pixmap's copy.
class TGraphic
{
public:
    // Reads the header of data, a picture file named name whose pixels are ratio times the
    // window's pixels, and decodes it where the header cannot tell whether it is opaque; null
    // when the header does not describe a picture that can be read.
    static std::shared_ptr<const TGraphic> FromHeader(QByteArray data, int ratio, QString name);

    TGraphic(QByteArray data, QByteArray format, QSize pixels, int ratio,
             std::optional<bool> opaque, QString name);

    // Decodes on first use; a null image if the data turns out not to decode as a whole, which
    // is then a read error: TPicture::LoadFromResource raises it for a picture decoded as it is
    // read, and TPicture::OnReadError hears of it for any other.
    const QImage &image() const;
    bool isDecoded() const { return decoded_; }
    // The read error's message, once decoding has failed.
    const std::string &failure() const { return failure_; }

    // An image, or why there is none.
    struct Decoded
    {
        QImage image;
        QString why;
    };
    // For a picture about to be shown: where the platform has threads, starts decoding it on a
    // worker thread, so that it is ready by its first paint. Elsewhere it decodes when first
    // drawn.
    void StartDecoding() const;
    // Whether it is being decoded on a worker thread.
    bool isDecoding() const;
    // In the window's pixels: a picture read from a twice-as-large twin keeps the size of the
    // original. Known from the header.
    QSize size() const { return size_; }
    // Known from the header where the format has no transparency; other pictures are decoded to
    // tell.
    bool isOpaque() const;

private:
    // A failure is reported through TPicture::OnReadError where report is set.
    void decode(bool report) const;

    mutable QByteArray data_;
    QByteArray format_;
    QSize size_;
    int ratio_;
    mutable std::optional<bool> opaque_;
    QString name_;
    mutable bool decoded_ = false;
    mutable QImage image_;
    mutable std::string failure_;
#ifdef KALIMBARA_DECODE_ON_WORKERS
    mutable QFuture<Decoded> decoding_;
#endif
};

using TGraphicPtr = std::shared_ptr<const TGraphic>;

// The picture container of an image control.
class TPicture
{
public:
    // Reads a picture of the program's resources (its header; its pixels are decoded when the
    // picture is first drawn, unless they must be decoded now to tell whether the picture is
    // opaque). Throws EReadError when the picture cannot be read. On screens of high pixel
    // density it is read from its twice-as-large twin where the program carries one
    // ("task1@2x.jpg" beside "task1.jpg"). Pictures read for one window that name the same
    // resource share one graphic, and so one decoding; a window read later decodes afresh.
    // Without a window the picture gets a graphic of its own.
    void LoadFromResource(const QString &path, QObject *window = nullptr);
    // The resource a picture named path is read from at a device pixel ratio: path itself, or its
    // twin of twice the pixels.
    static QString ResourceFor(const QString &path, qreal devicePixelRatio);

    // Gives this picture the same content as source; source keeps its own. Both then share one
    // graphic that neither changes.
    void Assign(const TPicture *source);

    // Decodes the picture ahead of its showing, when the program is idle after the window read
    // last has drawn its first picture, so that showing it later costs no decoding.
    void DecodeAhead() const;
    // Called when a picture has been drawn: decoding ahead waits for the first.
    static void Drawn();

    const TGraphicPtr &Graphic() const { return graphic_; }
    int Width() const { return graphic_ ? graphic_->size().width() : 0; }
    int Height() const { return graphic_ ? graphic_->size().height() : 0; }

    // Called after the content has changed.
    std::function<void()> OnChange;

    // Hears of a picture whose data turns out not to decode once its window has been read, on
    // the GUI thread, as it is first drawn or decoded ahead: a read error found late. Possibly
    // from inside a paint.
    static std::function<void(const std::string &message)> OnReadError;

private:
    void setGraphic(TGraphicPtr graphic);

    TGraphicPtr graphic_;
};
