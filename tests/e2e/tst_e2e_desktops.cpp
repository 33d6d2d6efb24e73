// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programdriver.h"
#include "windowplaces.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

// The real program on desktops as users have them: a dark GTK theme, a Wayland session beside an
// X server.
class TestE2EDesktops : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void darkThemeKeepsTheWindowsLook();
    void waylandSessionOpensOnX();
    void waylandWhenChosen_data();
    void waylandWhenChosen();

private:
    bool startCompositor();

    // Holds the compositor's socket and log. Declared before the compositor, so that the
    // compositor is also destroyed first when the members go.
    std::unique_ptr<QTemporaryDir> runtime;
    std::unique_ptr<QProcess> compositor;
    // The environment before a test touched it. The tests set variables in their own process for
    // the programs they start to inherit, and cleanup() puts those back from this copy.
    QProcessEnvironment environment;
};

void TestE2EDesktops::init()
{
    environment = QProcessEnvironment::systemEnvironment();
}

void TestE2EDesktops::cleanup()
{
    // Null in a test that starts no compositor. It ends before its folder goes, since its socket
    // and log are in there.
    if (compositor) {
        compositor->terminate();
        // Five seconds to end when asked, then it is killed; the wait after that collects the
        // killed process before the QProcess is deleted.
        if (!compositor->waitForFinished(5000))
            compositor->kill();
        compositor->waitForFinished(2000);
        compositor.reset();
    }
    runtime.reset();
    ProgramDriver::restoreEnvironment(environment,
                                      {"QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "GTK_THEME",
                                       "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"});
}

// Debian's weston on its headless backend, in a runtime folder of its own; WAYLAND_DISPLAY names
// it from then on.
bool TestE2EDesktops::startCompositor()
{
    // Looked up before anything is changed, so a missing weston leaves neither folder nor variable
    // behind.
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty()) {
        qWarning("weston is missing: install Debian's weston");
        return false;
    }
    runtime = std::make_unique<QTemporaryDir>();
    // A runtime folder has to belong to its user alone, mode 0700.
    QFile::setPermissions(runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set before weston starts, because weston inherits it and creates its socket there. The
    // program under test later finds the socket by the same folder.
    qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
    const QString socket = QStringLiteral("kalimbara-test");
    compositor = std::make_unique<QProcess>();
    compositor->setProcessChannelMode(QProcess::MergedChannels);
    // With the channels merged, errors land in this file too, and it is read back below if no
    // socket appears.
    compositor->setStandardOutputFile(runtime->filePath(QStringLiteral("weston.log")));
    compositor->start(weston, {"--backend=headless-backend.so", "--no-config", "--idle-time=0",
                               "--socket=" + socket});
    // The socket is there once weston takes clients.
    for (const QDeadlineTimer deadline(Patience); !deadline.hasExpired();) {
        if (QFile::exists(runtime->filePath(socket))) {
            qputenv("WAYLAND_DISPLAY", socket.toLocal8Bit());
            return true;
        }
        // Does two jobs: it is the pause of up to 25 ms between looks for the socket, and it ends
        // the loop early once weston has exited.
        if (compositor->waitForFinished(25))
            break;
    }
    QFile log(runtime->filePath(QStringLiteral("weston.log")));
    log.open(QIODevice::ReadOnly);
    qWarning("weston did not start: %s", log.readAll().constData());
    return false;
}

static qreal luminance(QRgb pixel)
{
    // Undoes the sRGB curve for one channel: 10 gives 0.039, on the straight part, and so about
    // 0.003, while 11 gives 0.043 and takes the power branch.
    const auto linear = [](int channel) {
        const qreal c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white comes to 1 and black to 0.
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) +
           0.0722 * linear(qBlue(pixel));
}

// The contrast of the darkest pixel in an area against white: 21 for black, 1 for white.
static qreal inkContrast(const QImage &shot, const QRect &area)
{
    // Starts at white, so an area with nothing drawn in it yields 1.05 / 1.05 = 1.
    qreal darkest = 1;
    // QRect's bottom() and right() are the last row and column inside the area, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, luminance(shot.pixel(x, y)));
    return 1.05 / (darkest + 0.05);
}

void TestE2EDesktops::darkThemeKeepsTheWindowsLook()
{
    // Checked first, because without the plugin the second run would have no GTK theme and
    // matching pictures would prove nothing.
    const QString theme = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                          QStringLiteral("/platformthemes/libqgtk3.so");
    QVERIFY2(QFile::exists(theme),
             "the GTK platform theme is missing: install qt6-gtk-platformtheme");

    QImage plain;
    {
        // The block ends this driver before the themed one starts; only the picture outlives it,
        // for the comparison at the end.
        ProgramDriver program;
        QVERIFY(program.start());
        plain = program.grab();
    }
    qputenv("QT_QPA_PLATFORMTHEME", "gtk3");
    qputenv("GTK_THEME", "Adwaita:dark");
    ProgramDriver program;
    QVERIFY(program.start());
    const QImage dark = program.grab();
    // Saved ahead of the checks, so the picture is there even when one of them fails.
    if (const QByteArray dir = qgetenv("KALIMBARA_SCREENSHOT_DIR"); !dir.isEmpty())
        dark.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("dark-theme.png")));

    // What is drawn on the white surfaces keeps the window text's black: the topic, the heading,
    // the three counters and the captions of the boxes.
    using WindowPlaces::InWindow;
    // The strip a box's caption is drawn in: for GB1, 80 x 16 pixels starting 10 to the right of
    // the box's top left corner.
    const auto caption = [](const char *box, int width) {
        return QRect(InWindow(QLatin1String(box)).topLeft() + QPoint(10, 0), QSize(width, 16));
    };
    // The names only label a failure; no text is read from the picture.
    const QList<std::pair<const char *, QRect>> texts = {
        {"Тальвента", QRect(InWindow(QStringLiteral("L_tema")).topLeft(), QSize(100, 27))},
        {"Задание  1", InWindow(QStringLiteral("Lbl_zad"))},
        {"задания: 1", InWindow(QStringLiteral("Lbl_nz"))},
        {"выполнено: 0", InWindow(QStringLiteral("Lbl_np"))},
        {"ошибки: 0", InWindow(QStringLiteral("Lbl_nn"))},
        {"caption задания", caption("GroupBox2", 50)},
        {"caption выбор ответа", caption("GB1", 80)},
        {"caption секундомер", caption("GroupBox1", 70)},
    };
    for (const auto &[name, area] : texts) {
        // The contrast is reckoned against white, so the background just left of each text has to
        // be white for the figure to mean anything.
        QCOMPARE(QColor(dark.pixel(area.topLeft() - QPoint(2, 0))), QColor(Qt::white));
        const qreal contrast = inkContrast(dark, area);
        // Above 15 the darkest pixel must have a luminance below 0.02: a grey of 38 passes, one of
        // 39 does not.
        QVERIFY2(contrast > 15, qPrintable(QStringLiteral("%1: contrast %2 against white")
                                               .arg(QString::fromUtf8(name))
                                               .arg(contrast)));
    }
    // Buttons, the stopwatch panel and all the rest as without the theme.
    QVERIFY(dark == plain);
}

void TestE2EDesktops::waylandSessionOpensOnX()
{
    QVERIFY(startCompositor());
    qputenv("XDG_SESSION_TYPE", "wayland");
    // With no platform forced, the choice between the two running servers is left to the program.
    qunsetenv("QT_QPA_PLATFORM");
    ProgramDriver program;
    QVERIFY2(program.start(), "no window on the X server");
    const QRect client = program.clientGeometry();
    QCOMPARE(client.size(), WindowPlaces::ClientSize());
    const QRect frame = program.frameGeometry();
    QCOMPARE(frame.left(), (1280 - frame.width()) / 2);
    QCOMPARE(frame.top(), (1024 - frame.height()) / 2);
    const QString state =
        ProgramDriver::tool(QStringLiteral("xprop"),
                            {"-id", ProgramDriver::xdotool({"getactivewindow"}), "_NET_WM_STATE"});
    QVERIFY2(state.contains("_NET_WM_STATE_ABOVE"), qPrintable(state));
}

void TestE2EDesktops::waylandWhenChosen_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("QT_QPA_PLATFORM") << "wayland" << QStringList();
    // The null variable makes the test unset QT_QPA_PLATFORM, so that the argument alone asks for
    // Wayland.
    QTest::newRow("-platform") << QString() << QStringList{"-platform", "wayland"};
}

void TestE2EDesktops::waylandWhenChosen()
{
    QFETCH(QString, variable);
    QFETCH(QStringList, arguments);
    // Comes before the environment is copied below, since the copy must carry the compositor's
    // XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
    QVERIFY(startCompositor());
    qputenv("XDG_SESSION_TYPE", "wayland");
    if (variable.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", variable.toLocal8Bit());
    // libwayland tells what the program asks of the compositor.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KALIMBARA_BINARY), arguments);
    QVERIFY(program.waitForStarted(Patience));
    // Its window goes to the compositor, titled and painted.
    QByteArray said;
    // Looks for a buffer attached after the title was set; an attach logged earlier does not
    // count. It captures by reference, so each call searches all the output gathered so far.
    const auto shown = [&] {
        const qsizetype titled = said.indexOf("set_title(\"КАЛИМБАРА\")");
        return titled >= 0 && said.indexOf(".attach(wl_buffer", titled) >= 0;
    };
    for (const QDeadlineTimer deadline(Patience); !shown() && !deadline.hasExpired();) {
        // Gives up early only if the wait brought nothing and the program is no longer running.
        // Standard error, where libwayland logs, is gathered after each wait, even one that timed
        // out.
        if (!program.waitForReadyRead(25) && program.state() != QProcess::Running)
            break;
        said += program.readAllStandardError();
    }
    QVERIFY2(shown(), said.right(2000).constData());
    // And none to the X server.
    const QString onX = ProgramDriver::xdotool({"search", "--name", QStringLiteral("^КАЛИМБАРА$")});
    // The X server was asked while the program still ran, as its window would be gone afterwards;
    // the comparison waits until the program has been stopped, since a failed QCOMPARE returns at
    // once.
    program.kill();
    program.waitForFinished(2000);
    QCOMPARE(onX, QString());
}

QTEST_MAIN(TestE2EDesktops)
#include "tst_e2e_desktops.moc"
