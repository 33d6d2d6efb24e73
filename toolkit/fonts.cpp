#include "fonts.h"

#include "classes.h"
#include "fontfile.h"

#include <QFontDatabase>
#include <QHash>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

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
        const QByteArray data = ResourceData(QString::fromLatin1(file));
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
