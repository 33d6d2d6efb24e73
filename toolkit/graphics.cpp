#include "graphics.h"

#include "classes.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>
#include <QPalette>
#include <QResource>
#if QT_CONFIG(concurrent)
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
        if (QFontDatabase::addApplicationFontFromData(data) < 0)
            qFatal("cannot load the carried font %s", file);
    }
    registered = true;
}

static QString standInFor(const QString &face)
{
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

TGraphic::TGraphic(QByteArray format, QImage image)
    : format_(std::move(format)), image_(std::move(image))
{
}

const QPixmap &TGraphic::pixmap() const
{
    // Pixmaps belong to the GUI thread, so the conversion waits for the first paint.
    // Grey levels are painted as they are: converted, the pixmap would be a copy four times the
    // size.
    if (pixmap_.isNull() && !image_.isNull())
        pixmap_ = QPixmap::fromImage(image_, image_.format() == QImage::Format_Grayscale8
                                                 ? Qt::NoFormatConversion
                                                 : Qt::AutoColor);
    return pixmap_;
}

// A JPEG has no transparency: a page without colour is kept as grey levels, in a quarter of the
// memory, and one with colour in three bytes a pixel instead of four. The reader gives 32-bit
// pixels; where all three channels agree they are copied across in the same pass that looks for
// colour. QImage's own way to grey goes through a colour transform to linear light, which for a
// page that is grey already changes nothing and costs more than decoding it.
static QImage compactJpeg(QImage image)
{
    if (image.format() != QImage::Format_RGB32) {
        image.convertTo(image.allGray() ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        return image;
    }
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return image;
    for (int y = 0; y < image.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *out = grey.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = in[x];
            const uint level = qBlue(pixel);
            if (qRed(pixel) != int(level) || qGreen(pixel) != int(level)) {
                image.convertTo(QImage::Format_RGB888);
                return image;
            }
            out[x] = uchar(level);
        }
    }
    return grey;
}

static TGraphicPtr decode(const QString &path, int ratio)
{
    QImageReader reader(path);
    // Asked before reading: once it has read, the reader no longer tells.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    if (format == "jpeg")
        image = compactJpeg(std::move(image));
    image.setDevicePixelRatio(ratio);
    return std::make_shared<const TGraphic>(format.toUpper(), std::move(image));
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

static QHash<QString, TPendingGraphic> &readingLoads()
{
    static QHash<QString, TPendingGraphic> loads;
    return loads;
}

void TPicture::LoadFromResourceAsync(const QString &path)
{
    pendingPath_ = path;
    const QString resource = ResourceFor(path, qGuiApp->devicePixelRatio());
    TPendingGraphic &load = readingLoads()[resource];
    if (!load.isValid()) {
#if QT_CONFIG(concurrent)
        load = QtConcurrent::run(decode, resource, resource == path ? 1 : 2);
#else
        load = TPendingGraphic(decode(resource, resource == path ? 1 : 2));
#endif
    }
    pending_ = load;
}

void TPicture::EndOfReading()
{
    readingLoads().clear();
}

void TPicture::Resolve()
{
    if (!pending_.isValid())
        return;
    TGraphicPtr graphic = pending_.result();
    pending_ = {};
    if (!graphic)
        throw EReadError("Invalid picture: " + pendingPath_.toStdString() + " cannot be decoded");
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
