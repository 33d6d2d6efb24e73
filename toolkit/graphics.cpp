#include "graphics.h"

#include "classes.h"
#include "fontfile.h"
#include "gifcheck.h"
#include "jpegdecoder.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>
#include <QPalette>
#include <QPointer>
#include <QResource>
#include <QTimer>
#ifdef KALIMBARA_DECODE_ON_WORKERS
#include <QtConcurrent/QtConcurrentRun>
#endif

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

QColor ColorToQColor(TColor color)
{
    if (color & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (color) {
        case clWindowFrame:
        case clWindowText:
            return palette.color(QPalette::WindowText);
        case clBtnFace:
            return palette.color(QPalette::Button);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

namespace Fonts {

#ifdef Q_OS_LINUX
// Qt finds fonts through fontconfig here. The window uses the carried faces alone, so fontconfig
// gets an empty configuration before Qt first asks it anything: reading the system's
// configuration and font caches took longer than building the whole window.
static void IgnoreSystemFonts()
{
    void *fontconfig = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!fontconfig)
        return;
    using Create = void *(*)();
    using SetCurrent = int (*)(void *);
    const auto create = reinterpret_cast<Create>(dlsym(fontconfig, "FcConfigCreate"));
    const auto setCurrent = reinterpret_cast<SetCurrent>(dlsym(fontconfig, "FcConfigSetCurrent"));
    if (create && setCurrent) {
        if (void *config = create())
            setCurrent(config);
    }
    dlclose(fontconfig);
}
#endif

void RegisterStandIns()
{
    static bool registered = false;
    if (registered)
        return;
#ifdef Q_OS_LINUX
    IgnoreSystemFonts();
#endif
    bool refused = false;
    for (const char *file :
         {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSerif-Regular.ttf"}) {
        // Read where the resource lies, so that neither registering the face nor opening it for
        // each font copies the file.
        const QResource resource(QString::fromLatin1(file));
        const QByteArray data =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                          resource.size())
                : resource.uncompressedData();
        // Some window systems take no fonts from a program at all (Qt's minimal one); there the
        // system's faces stand in. A carried font that is no font is a broken build.
        if (QFontDatabase::addApplicationFontFromData(data) < 0) {
            if (!IsFontFile(data))
                qFatal("the carried font %s is damaged", file);
            refused = true;
        }
    }
    if (refused)
        qWarning("this window system cannot use the program's own fonts: the system's faces "
                 "stand in, and the window may measure differently");
    registered = true;
}

#ifdef Q_OS_WIN
// Windows draws a definition's face itself where it has it. "MS Sans Serif" is a bitmap face
// there, which Windows replaces with its outline twin. Empty where the system lacks the face.
static QString systemFaceFor(const QString &face)
{
    static QHash<QString, QString> known;
    const auto found = known.constFind(face);
    if (found != known.constEnd())
        return *found;
    const QString outline =
        face == QLatin1String("MS Sans Serif") ? QStringLiteral("Microsoft Sans Serif") : face;
    // Only a face of that very name: Qt would otherwise resolve an alias to some other face.
    const QString system =
        QFontDatabase::families().contains(outline, Qt::CaseInsensitive) ? outline : QString();
    known.insert(face, system);
    return system;
}
#endif

static QString standInFor(const QString &face)
{
#ifdef Q_OS_WIN
    if (const QString system = systemFaceFor(face); !system.isEmpty())
        return system;
#endif
    if (face == QLatin1String("Times New Roman"))
        return QStringLiteral("Liberation Serif");
    // "MS Sans Serif" and "Arial Unicode MS" share Arial's metrics closely enough; fontconfig
    // would otherwise fall back to a wider face.
    return QStringLiteral("Liberation Sans");
}

QFont Make(const QString &face, int height, const QFont &base)
{
    QFont font = base;
    font.setFamilies({standInFor(face)});
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    // A fixed hinting keeps advances the same whatever the desktop asks for.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // The cell height includes the internal leading; Liberation's cell is 1.15 em.
        font.setPixelSize(qMax(1, qRound(height / 1.15)));
    }
    return font;
}

} // namespace Fonts

std::function<void(const std::string &message)> TPicture::OnReadError;

TGraphic::TGraphic(QByteArray data, QByteArray format, QSize pixels, int ratio,
                   std::optional<bool> opaque, QString name)
    : data_(std::move(data)), format_(std::move(format)), size_(pixels / ratio), ratio_(ratio),
      opaque_(opaque), name_(std::move(name))
{
}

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

// A JPEG has no transparency, and decodes to three bytes a pixel: a page without colour is kept
// as grey levels, in a third of the memory. Where all three channels agree they are copied across
// in the same pass that looks for colour. QImage's own way to grey goes through a colour
// transform to linear light, which for a page that is grey already changes nothing and costs
// more than decoding it.
static QImage compactJpeg(QImage image)
{
    if (image.format() != QImage::Format_RGB888)
        return image;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return image;
    // The sizes are read once: QImage's accessors are calls into the library, which the loop
    // would otherwise make for every pixel. A row is copied whole before it is judged, so that
    // the copy needs no branch.
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const uchar *in = image.constScanLine(y);
        uchar *out = grey.scanLine(y);
        uint colour = 0;
        for (int x = 0; x < width; ++x, in += 3) {
            colour |= uint(in[0] ^ in[1]) | uint(in[0] ^ in[2]);
            out[x] = in[0];
        }
        if (colour)
            return image;
    }
    return grey;
}

// Touches nothing but its arguments, so that it can run on a worker thread. Qt's readers give
// back what they could make of data that does not decode as a whole, so a JPEG is decoded by
// libjpeg itself and a GIF is checked whole before Qt's reader draws it.
static TGraphic::Decoded decodeData(const QByteArray &data, const QByteArray &format, int ratio)
{
    TGraphic::Decoded decoded;
    if (format == "jpeg") {
        decoded.image = compactJpeg(DecodeJpeg(data, &decoded.why));
    } else if (format == "gif" && !IsWholeGif(data, &decoded.why)) {
        return decoded;
    } else {
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader(&buffer, format);
        decoded.image = reader.read();
        if (decoded.image.isNull())
            decoded.why = reader.errorString();
    }
    decoded.image.setDevicePixelRatio(ratio);
    return decoded;
}

void TGraphic::decode(bool report) const
{
    Decoded decoded;
#ifdef KALIMBARA_DECODE_ON_WORKERS
    if (decoding_.isValid()) {
        decoded = decoding_.result();
        decoding_ = {};
    } else
#endif
        decoded = decodeData(data_, format_, ratio_);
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

bool TGraphic::isDecoding() const
{
#ifdef KALIMBARA_DECODE_ON_WORKERS
    return decoding_.isValid();
#else
    return false;
#endif
}

void TGraphic::StartDecoding() const
{
#ifdef KALIMBARA_DECODE_ON_WORKERS
    if (!decoded_ && !decoding_.isValid())
        decoding_ = QtConcurrent::run(decodeData, data_, format_, ratio_);
#endif
}

std::shared_ptr<const TGraphic> TGraphic::FromHeader(QByteArray data, int ratio, QString name)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize pixels = reader.size();
    if (format.isEmpty() || !pixels.isValid() || pixels.isEmpty())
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
    if (devicePixelRatio < 1.5)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        dot = path.size();
    const QString twin = path.left(dot) + QLatin1String("@2x") + path.mid(dot);
    return QFile::exists(twin) ? twin : path;
}

// The file of a resource, where it lies when it is stored as it is.
static QByteArray resourceData(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                       resource.size());
    return resource.uncompressedData();
}

// Whether a picture has been drawn since the last window was read.
static bool drawn = false;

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
        graphic = TGraphic::FromHeader(resourceData(resource), resource == path ? 1 : 2, resource);
        if (!graphic)
            throw EReadError("Invalid picture: " + path.toStdString() + " cannot be decoded");
        if (shared)
            shared->read.insert(resource, graphic);
    }
    if (graphic->isDecoded() && graphic->image().isNull())
        throw EReadError(graphic->failure());
    // A picture read belongs to a window about to be shown: decoding ahead waits for its first
    // frame.
    drawn = false;
    setGraphic(std::move(graphic));
}

namespace {
// Pictures waiting to be decoded ahead; a picture dropped meanwhile is left alone.
std::vector<std::weak_ptr<const TGraphic>> ahead;

void decodeAhead()
{
    if (!drawn)
        return;
    std::vector<std::weak_ptr<const TGraphic>> waiting;
    waiting.swap(ahead);
    for (const auto &graphic : waiting) {
        if (const TGraphicPtr alive = graphic.lock())
            alive->image();
    }
}

void decodeAheadWhenIdle()
{
    if (!drawn || ahead.empty())
        return;
    // A timer of no interval times out once the events waiting, such as the window system's or
    // a click's repaint, have been handled.
    static QPointer<QTimer> idle;
    if (!idle) {
        idle = new QTimer(qApp);
        idle->setSingleShot(true);
        idle->setInterval(0);
        QObject::connect(idle, &QTimer::timeout, decodeAhead);
    }
    if (!idle->isActive())
        idle->start();
}
} // namespace

void TPicture::DecodeAhead() const
{
    if (!graphic_ || graphic_->isDecoded())
        return;
    std::erase_if(ahead,
                  [](const std::weak_ptr<const TGraphic> &graphic) { return graphic.expired(); });
    for (const auto &waiting : ahead) {
        if (waiting.lock() == graphic_)
            return;
    }
    ahead.push_back(graphic_);
    decodeAheadWhenIdle();
}

void TPicture::Drawn()
{
    if (drawn)
        return;
    drawn = true;
    decodeAheadWhenIdle();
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

#include "graphics.moc"
