// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programdriver.h"
#include "windowplaces.h"
#include "windowsfacts.h"

#include <QImage>
#include <QProcess>
#include <QTest>

#include <memory>

// The Windows build of the program under Wine, in a real X server: the window as Windows itself
// has it (read by the probe program with GetWindowLongPtr and its kin), and what Wine makes of
// it for the X desktop. scripts/windows-e2e.sh runs it, with KALIMBARA_PROGRAM_COMMAND naming the
// program and KALIMBARA_WINPROBE the probe.
class TestE2EWinWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { program.reset(); }

    void toolWindowWithTheCloseBoxOnly();
    void centredOnTheVirtualScreenByItsOuterSize();
    void taskbarEntryHoldsTheMainIconAndTheProgramTitle();
    void windowIconIsTheMainIcon();
    void desktopCanNeitherResizeNorMinimise();
    void taskbarButtonActivatesTheWindow();
    void closingFromTheTaskbarEndsTheProgram();

private:
    WindowsFacts facts() const { return WindowsFacts::read(WindowsFacts::probeCommand()); }
    static QString xprop(const QStringList &arguments);

    std::unique_ptr<ProgramDriver> program;
    QString window; // the main window's X window
};

void TestE2EWinWindow::initTestCase()
{
    if (WindowsFacts::probeCommand().isEmpty())
        QFAIL("KALIMBARA_WINPROBE names no probe: run scripts/windows-e2e.sh");
}

void TestE2EWinWindow::init()
{
    program = std::make_unique<ProgramDriver>();
    QVERIFY(program->start());
    window = ProgramDriver::xdotool({"search", "--name", QStringLiteral("^КАЛИМБАРА$")})
                 .section(QLatin1Char('\n'), 0, 0);
    QVERIFY(!window.isEmpty());
}

QString TestE2EWinWindow::xprop(const QStringList &arguments)
{
    return ProgramDriver::tool(QStringLiteral("xprop"), arguments);
}

void TestE2EWinWindow::toolWindowWithTheCloseBoxOnly()
{
    const WindowsFacts windows = facts();
    const QString main = windows.mainWindow();
    QVERIFY(!main.isEmpty());
    const QStringList style = windows.names(main + ".style.names");
    const QStringList ex = windows.names(main + ".exstyle.names");
    const QString shown =
        windows.value(main + ".style.names") + " / " + windows.value(main + ".exstyle.names");
    // A caption bar with the close box, which belongs to the system menu.
    QVERIFY2(style.contains("WS_CAPTION") && style.contains("WS_SYSMENU"), qPrintable(shown));
    QVERIFY2(ex.contains("WS_EX_TOOLWINDOW"), qPrintable(shown));
    QVERIFY2(ex.contains("WS_EX_TOPMOST"), qPrintable(shown));
    // No minimise or maximise box, no sizing border; the thin frame of a tool window, not a
    // dialog's double one, and no taskbar button of its own.
    for (const char *absent : {"WS_MINIMIZEBOX", "WS_MAXIMIZEBOX", "WS_THICKFRAME", "WS_CHILD"})
        QVERIFY2(!style.contains(absent), qPrintable(shown));
    QVERIFY2(!ex.contains("WS_EX_DLGMODALFRAME") && !ex.contains("WS_EX_APPWINDOW"),
             qPrintable(shown));
    QCOMPARE(windows.rect(main + ".client").size(), WindowPlaces::ClientSize());
    // What the driver sees on the X side is the same client area.
    QCOMPARE(program->clientGeometry(), windows.rect(main + ".client"));
}

void TestE2EWinWindow::centredOnTheVirtualScreenByItsOuterSize()
{
    const WindowsFacts windows = facts();
    const QString main = windows.mainWindow();
    const QRect desktop = windows.rect("screen.virtual");
    const QRect outer = windows.rect(main + ".window");
    const QSize client = WindowPlaces::ClientSize();
    QVERIFY(outer.width() > client.width() && outer.height() > client.height());
    QCOMPARE(outer.left(), desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2));
    QCOMPARE(outer.top(), desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2));
}

// The icons Wine hands the window manager, as ARGB images.
static QList<QImage> netWmIcons(const QString &text)
{
    QList<QImage> icons;
    QList<quint32> values;
    for (const QString &part : text.section(QLatin1Char('='), 1).split(QLatin1Char(',')))
        values << part.trimmed().toUInt();
    for (qsizetype at = 0; at + 2 <= values.size();) {
        const int width = int(values[at]);
        const int height = int(values[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + width * height > values.size())
            break;
        QImage icon(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                icon.setPixel(x, y, values[at++]);
        icons << icon;
    }
    return icons;
}

// Whether an X window's icons, which Wine takes from its Windows window, hold the main icon.
static bool showsTheMainIcon(const QString &window)
{
    const QImage mainIcon =
        QImage(QStringLiteral(KALIMBARA_ASSETS_DIR "/icon/kalimbara.ico"), "ICO")
            .convertToFormat(QImage::Format_ARGB32);
    if (mainIcon.size() != QSize(32, 32))
        return false;
    const QString icons =
        ProgramDriver::tool(QStringLiteral("xprop"), {"-id", window, "-notype", "-f",
                                                      "_NET_WM_ICON", "32c", "_NET_WM_ICON"});
    for (const QImage &icon : netWmIcons(icons)) {
        if (icon.size() != mainIcon.size())
            continue;
        // Alike where the main icon is opaque, and see-through where it is.
        bool same = true;
        for (int y = 0; y < 32 && same; ++y)
            for (int x = 0; x < 32 && same; ++x) {
                const QRgb want = mainIcon.pixel(x, y);
                const QRgb got = icon.pixel(x, y);
                same = qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want;
            }
        if (same)
            return true;
    }
    return false;
}

void TestE2EWinWindow::windowIconIsTheMainIcon()
{
    QVERIFY(showsTheMainIcon(window));
}

void TestE2EWinWindow::taskbarEntryHoldsTheMainIconAndTheProgramTitle()
{
    const WindowsFacts windows = facts();
    const QString main = windows.mainWindow();
    // The tool window has no button of its own: one window of the program has, and owns it.
    QCOMPARE(windows.value("taskbar.buttons"), QStringLiteral("1"));
    QCOMPARE(windows.value(main + ".taskbar"), QStringLiteral("0"));
    const QString entry = windows.windowWithHandle(windows.value(main + ".owner"));
    QVERIFY2(!entry.isEmpty(), qPrintable(windows.value(main + ".owner")));
    QCOMPARE(windows.value(entry + ".taskbar"), QStringLiteral("1"));
    QCOMPARE(windows.value(entry + ".title"), QStringLiteral("kalimbara"));
    // Never seen: it has no size.
    QCOMPARE(windows.rect(entry + ".window").size(), QSize(0, 0));
    // Windows shares icons between programs, so the probe reads them there; Wine keeps each in
    // the program that made it and answers none. Both windows have the one main icon.
    const QString icon = windows.value(entry + ".icon.big");
    if (icon != QLatin1String("0x0")) {
        QCOMPARE(windows.value(entry + ".class.icon"), icon);
        QCOMPARE(windows.value(main + ".icon.big"), icon);
    }

    // What Wine makes of it on the X desktop: a window a taskbar lists, named and drawn as the
    // program's entry.
    const QString entryWindow =
        ProgramDriver::xdotool({"search", "--name", QStringLiteral("^kalimbara$")})
            .section(QLatin1Char('\n'), 0, 0);
    QVERIFY(!entryWindow.isEmpty());
    QVERIFY(!xprop({"-id", entryWindow, "_NET_WM_STATE"}).contains("_NET_WM_STATE_SKIP_TASKBAR"));
    QVERIFY(showsTheMainIcon(entryWindow));
    QVERIFY2(xprop({"-id", window, "WM_TRANSIENT_FOR"})
                 .contains("0x" + QString::number(entryWindow.toULongLong(), 16)),
             qPrintable(xprop({"-id", window, "WM_TRANSIENT_FOR"})));
}

void TestE2EWinWindow::desktopCanNeitherResizeNorMinimise()
{
    // Wine tells the window manager what the frame allows: moving and closing only.
    const QString motif = xprop({"-id", window, "_MOTIF_WM_HINTS"});
    const QStringList fields = motif.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    QVERIFY2(fields.size() >= 2, qPrintable(motif));
    constexpr uint Move = 0x4, Close = 0x20;
    QCOMPARE(fields[1].trimmed().toUInt(nullptr, 16), Move | Close);
    const QString state = xprop({"-id", window, "_NET_WM_STATE"});
    QVERIFY2(state.contains("_NET_WM_STATE_ABOVE"), qPrintable(state));
    QVERIFY2(state.contains("_NET_WM_STATE_SKIP_TASKBAR"), qPrintable(state));
}

// The X windows from the bottom of the stack to its top.
static QStringList stacking()
{
    const QString list =
        ProgramDriver::tool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    QStringList windows;
    for (const QString &id : list.section(QLatin1Char('#'), 1).split(QLatin1Char(',')))
        windows << QString::number(id.trimmed().toULongLong(nullptr, 16));
    return windows;
}

void TestE2EWinWindow::taskbarButtonActivatesTheWindow()
{
    // Another program comes up and takes the focus; the window stays in front of it.
    QProcess other;
    other.start(QStringLiteral("xmessage"), {"-name", "other", "another program"});
    QVERIFY(other.waitForStarted());
    QString otherWindow;
    const auto otherShows = [&] {
        otherWindow = ProgramDriver::xdotool({"search", "--onlyvisible", "--classname", "other"})
                          .section(QLatin1Char('\n'), 0, 0);
        return !otherWindow.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(otherShows(), Patience);
    ProgramDriver::xdotool({"windowactivate", "--sync", otherWindow});
    QTRY_COMPARE_WITH_TIMEOUT(ProgramDriver::xdotool({"getactivewindow"}), otherWindow, Patience);
    const QStringList stack = stacking();
    QVERIFY2(stack.indexOf(window) > stack.indexOf(otherWindow), qPrintable(stack.join(' ')));

    // A click on the taskbar button activates the window that holds it, which hands the
    // activation on to the main window. Wine does not take the X focus from another program when
    // code asks it to, so the activation shows in what Windows calls the foreground window.
    const auto mainInFront = [this] {
        const WindowsFacts windows = facts();
        return windows.value("foreground") == windows.value("main");
    };
    QVERIFY(!mainInFront());
    const QStringList probe = WindowsFacts::probeCommand();
    QProcess click;
    click.start(probe.first(), probe.mid(1) + QStringList{"--activate", "КАЛИМБАРА"});
    QVERIFY(click.waitForFinished(Patience));
    QCOMPARE(click.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(mainInFront(), Patience);
    other.kill();
    other.waitForFinished();
}

void TestE2EWinWindow::closingFromTheTaskbarEndsTheProgram()
{
    QStringList probe = WindowsFacts::probeCommand();
    QProcess close;
    close.start(probe.first(), probe.mid(1) + QStringList{"--close", "КАЛИМБАРА"});
    QVERIFY(close.waitForFinished(Patience));
    QCOMPARE(close.exitCode(), 0);
    QCOMPARE(program->waitForExit(), 0);
}

QTEST_MAIN(TestE2EWinWindow)
#include "tst_e2e_winwindow.moc"
