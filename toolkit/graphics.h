#pragma once

#include <QColor>
#include <QFont>
#if QT_CONFIG(concurrent)
#include <QFuture>
#endif
#include <QImage>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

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

// Font faces of window definitions are Windows faces; each is mapped to a metric-compatible face
// the program carries itself, so the window measures the same on every machine.
namespace Fonts {
// Registers the carried faces; call once before the first window is built.
void RegisterStandIns();
// The font for a definition's face and height (a negative height is the character height in
// pixels, a positive one the height of the character cell).
QFont Make(const QString &face, int height, const QFont &base);
} // namespace Fonts

// What a picture holds: an image decoded once and never changed afterwards, so pictures can share
// it, and the pixmap it is painted from.
class TGraphic
{
public:
    TGraphic(QByteArray format, QImage image);

    const QByteArray &format() const { return format_; }
    const QImage &image() const { return image_; }
    const QPixmap &pixmap() const;
    // In the window's pixels: a picture read from a twice-as-large twin keeps the size of the
    // original.
    QSize size() const { return image_.deviceIndependentSize().toSize(); }
    bool isOpaque() const { return !image_.hasAlphaChannel(); }

private:
    QByteArray format_;
    QImage image_;
    mutable QPixmap pixmap_;
};

using TGraphicPtr = std::shared_ptr<const TGraphic>;

#if QT_CONFIG(concurrent)
using TPendingGraphic = QFuture<TGraphicPtr>;
#else
// Where there are no threads a picture decodes as it is asked for: a load that is done already.
class TPendingGraphic
{
public:
    TPendingGraphic() = default;
    explicit TPendingGraphic(TGraphicPtr graphic) : graphic_(std::move(graphic)), valid_(true) {}
    bool isValid() const { return valid_; }
    TGraphicPtr result() const { return graphic_; }

private:
    TGraphicPtr graphic_;
    bool valid_ = false;
};
#endif

// The picture container of an image control.
class TPicture
{
public:
    // Starts decoding a picture of the program's resources on a worker thread, so that a window's
    // pictures decode while its controls are built (where Qt has no threads, it decodes at once).
    // The picture is there once Resolve() returns.
    // On screens of high pixel density it is read from its twice-as-large twin where the program
    // carries one ("task1@2x.jpg" beside "task1.jpg").
    void LoadFromResourceAsync(const QString &path);
    // The resource a picture named path is read from at a device pixel ratio: path itself, or its
    // twin of twice the pixels.
    static QString ResourceFor(const QString &path, qreal devicePixelRatio);
    // Waits for a pending load; throws EReadError when the picture does not decode.
    void Resolve();
    // Pictures of one definition that name the same resource share one decoding; a definition
    // read later decodes afresh.
    static void EndOfReading();

    // Gives this picture the same content as source; source keeps its own. Both then share one
    // graphic that neither changes.
    void Assign(const TPicture *source);

    const TGraphicPtr &Graphic() const { return graphic_; }
    int Width() const { return graphic_ ? graphic_->size().width() : 0; }
    int Height() const { return graphic_ ? graphic_->size().height() : 0; }

    // Called after the content has changed.
    std::function<void()> OnChange;

private:
    void setGraphic(TGraphicPtr graphic);

    TGraphicPtr graphic_;
    TPendingGraphic pending_;
    QString pendingPath_;
};
