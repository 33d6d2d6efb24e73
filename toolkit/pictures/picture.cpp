// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "picture.h"

#include "decodeworker.h"
#include "imagereaders.h"
#include "picturelimits.h"
#include "toolkit/classes.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>

std::function<void(const std::string &message)> TPicture::OnReadError;

TGraphic::TGraphic(QByteArray data, QByteArray format, QSize pixels, int ratio,
                   std::optional<bool> opaque, QString name)
    : data_(std::move(data)), format_(std::move(format)), size_(pixels / ratio), ratio_(ratio),
      opaque_(opaque), name_(std::move(name))
{
}

TGraphic::~TGraphic() = default;

const QImage &TGraphic::image() const
{
    if (!decoded_)
        decode(true);
    return image_;
}

bool TGraphic::isOpaque() const
{
    if (!opaque_)
        opaque_ = !image().isNull() && !image_.hasAlphaChannel();
    return *opaque_;
}

void TGraphic::decode(bool report) const
{
    DecodedPicture decoded;
    if (decoding_) {
        decoded = decoding_->Result();
        decoding_.reset();
    } else {
        decoded = DecodePicture(data_, format_, ratio_);
    }
    image_ = std::move(decoded.image);
    decoded_ = true;
    // What is decoded is kept in its own form; the file is not needed any more.
    data_ = {};
    if (image_.isNull()) {
        failure_ = "Invalid picture: " + name_.toStdString() + " cannot be decoded";
        if (!decoded.why.isEmpty())
            failure_ += ": " + decoded.why.toStdString();
        if (report && TPicture::OnReadError)
            TPicture::OnReadError(failure_);
    }
}

void TGraphic::StartDecoding() const
{
    if (!decoded_ && !decoding_)
        decoding_ = DecodeOnWorker(data_, format_, ratio_);
}

std::shared_ptr<const TGraphic> TGraphic::FromHeader(QByteArray data, int ratio, QString name)
{
    QBuffer buffer;
    buffer.setData(data);
    QByteArray format = FormatBySignature(data);
    QSize pixels;
    buffer.open(QIODevice::ReadOnly);
    if (const auto reader = BuiltInReader(&buffer, format)) {
        pixels = ReadSize(*reader);
    } else {
        QImageReader anyReader(&buffer);
        format = anyReader.format();
        pixels = anyReader.size();
    }
    // A picture larger than any the program decodes is refused as its header is read, not as
    // it is first drawn.
    if (format.isEmpty() || !pixels.isValid() || pixels.isEmpty() ||
        pixels.width() > MaxPictureSide || pixels.height() > MaxPictureSide)
        return nullptr;
    // Neither a JPEG nor a GIF of the first version can hold transparency.
    std::optional<bool> opaque;
    if (format == "jpeg" || (format == "gif" && data.startsWith("GIF87a")))
        opaque = true;
    auto graphic = std::make_shared<const TGraphic>(std::move(data), format, pixels, ratio, opaque,
                                                    std::move(name));
    // Whoever reads the picture hears of a failure here: it is an error of the reading.
    if (!opaque)
        graphic->decode(false);
    return graphic;
}

QString TPicture::ResourceFor(const QString &path, qreal devicePixelRatio)
{
    // From 125 per cent on, a picture drawn smaller from its twin keeps more of its lines than
    // one drawn larger from itself.
    if (devicePixelRatio <= 1)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        dot = path.size();
    const QString twin = path.left(dot) + QLatin1String("@2x") + path.mid(dot);
    return QFile::exists(twin) ? twin : path;
}

namespace {
// The graphics read for one window, by resource; a child of the window, so that they go with it.
class WindowGraphics : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QHash<QString, std::weak_ptr<const TGraphic>> read;
};
} // namespace

void TPicture::LoadFromResource(const QString &path, QObject *window)
{
    const QString resource = ResourceFor(path, qGuiApp->devicePixelRatio());
    WindowGraphics *shared = nullptr;
    if (window) {
        shared = window->findChild<WindowGraphics *>(QString(), Qt::FindDirectChildrenOnly);
        if (!shared)
            shared = new WindowGraphics(window);
    }
    TGraphicPtr graphic = shared ? shared->read.value(resource).lock() : nullptr;
    if (!graphic) {
        graphic = TGraphic::FromHeader(ResourceData(resource), resource == path ? 1 : 2, resource);
        if (!graphic)
            throw EReadError("Invalid picture: " + path.toStdString() + " cannot be decoded");
        if (shared)
            shared->read.insert(resource, graphic);
    }
    if (graphic->isDecoded() && graphic->image().isNull())
        throw EReadError(graphic->failure());
    setGraphic(std::move(graphic));
}

void TPicture::Assign(const TPicture *source)
{
    setGraphic(source->graphic_);
}

void TPicture::setGraphic(TGraphicPtr graphic)
{
    graphic_ = std::move(graphic);
    if (OnChange)
        OnChange();
}

#include "picture.moc"
