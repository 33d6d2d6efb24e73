// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform on Windows: its own style and its faces, the thin frame of a tool window as Windows
// draws it, a window of the application's own for the taskbar, and UI Automation for a screen
// reader.

#include "platform.h"

#include "subpixelpositions.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>

#include <windows.h>

namespace {

// Whether the windows are those of Windows' own desktop, not of Qt's offscreen platform.
bool onWindowsDesktop()
{
    return QGuiApplication::platformName() == QLatin1String("windows");
}

constexpr UINT HandOnActivation = WM_APP + 1;
const wchar_t ClassName[] = L"TApplication";

// The main icon of the program file's resources; shared, so it lives as long as the program.
HICON mainIcon(int metricX, int metricY)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                         GetSystemMetrics(metricX), GetSystemMetrics(metricY),
                                         LR_SHARED));
}

HWND ownedWindow(HWND owner)
{
    return reinterpret_cast<HWND>(GetWindowLongPtrW(owner, GWLP_USERDATA));
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // Activation itself must finish before it can move on, so it is handed on afterwards.
        if (LOWORD(wParam) != WA_INACTIVE)
            PostMessageW(window, HandOnActivation, 0, 0);
        return 0;
    case HandOnActivation:
        if (GetActiveWindow() == window) {
            // The window last active among those it owns: the main window, or a message box
            // in front of it.
            HWND target = GetLastActivePopup(window);
            if (target == window)
                target = ownedWindow(window);
            if (target && IsWindowVisible(target) && IsWindowEnabled(target))
                SetActiveWindow(target);
        }
        return 0;
    case WM_CLOSE:
        if (HWND owned = ownedWindow(window))
            PostMessageW(owned, WM_CLOSE, 0, 0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The application's own window. A tool window gets no button on the taskbar and no place in
// Alt+Tab; this window, never seen (it has no size), holds both for the program, with the main
// icon and the program's title, and owns the main window. Activated from the taskbar it hands the
// activation on to the window it owns; closed from there, it closes that window.
class ApplicationWindow : public Platform::TaskbarEntry
{
public:
    explicit ApplicationWindow(const QString &title);
    ~ApplicationWindow() override;
    ApplicationWindow(const ApplicationWindow &) = delete;
    ApplicationWindow &operator=(const ApplicationWindow &) = delete;

    // Makes this window the owner of a shown window and gives that window the main icon as its
    // large icon.
    void Own(QWidget *window);

private:
    HWND handle_ = nullptr;
};

ApplicationWindow::ApplicationWindow(const QString &title)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = mainIcon(SM_CXICON, SM_CYICON);
    windowClass.hIconSm = mainIcon(SM_CXSMICON, SM_CYSMICON);
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);
    // A caption and a system menu make it a window the shell lists, with "Close" in its menu; no
    // minimise box, as the window it owns can be neither minimised nor maximised.
    HWND window = CreateWindowExW(0, ClassName, reinterpret_cast<LPCWSTR>(title.utf16()),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                                  nullptr, nullptr, instance, nullptr);
    if (!window)
        return;
    handle_ = window;
    SendMessageW(window, WM_SETICON, ICON_BIG, LPARAM(windowClass.hIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, LPARAM(windowClass.hIconSm));
    ShowWindow(window, SW_SHOWNA);
}

ApplicationWindow::~ApplicationWindow()
{
    if (!handle_)
        return;
    const HWND owner = handle_;
    // Windows destroys the windows an owner owns along with it; the main window is Qt's to
    // destroy.
    if (HWND owned = ownedWindow(owner); owned && IsWindow(owned))
        SetWindowLongPtrW(owned, GWLP_HWNDPARENT, 0);
    DestroyWindow(owner);
}

void ApplicationWindow::Own(QWidget *window)
{
    if (!handle_)
        return;
    const HWND owner = handle_;
    const auto owned = reinterpret_cast<HWND>(window->winId());
    SetWindowLongPtrW(owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned));
    // Qt gives a window the owner of its transient parent each time it shows it, and none here;
    // the owner is therefore set once the window has been shown, as Qt itself sets it.
    SetWindowLongPtrW(owned, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    SendMessageW(owned, WM_SETICON, ICON_BIG, LPARAM(mainIcon(SM_CXICON, SM_CYICON)));
    // Where the owned window is, so that on several screens the button is on the taskbar of the
    // screen that shows the program.
    RECT area{};
    GetWindowRect(owned, &area);
    SetWindowPos(owner, nullptr, (area.left + area.right) / 2, (area.top + area.bottom) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

namespace Platform {

QByteArray DefaultWindowSystems()
{
    return QByteArrayLiteral("windows");
}

QByteArray PreferredWindowSystems()
{
    return {};
}

// Qt's plugin here reads no options of its own, and gives Qt's none other names.
QList<OptionRule> WindowSystemOptions(const QByteArray &, WindowSystemPass)
{
    return {};
}

// It has no display to lack.
WindowSystemFailure WhyNotStarted(const QString &, const CommandLine &,
                                  const std::function<bool(const char *)> &)
{
    return {};
}

bool HasOwnLook()
{
    return true;
}

bool ShowsWindowIconAtStart()
{
    return true;
}

void PrepareFonts() {}

// Windows draws a definition's face itself where it has it. "MS Sans Serif" is a bitmap face
// there, which Windows replaces with its outline twin.
QString SystemFace(const QString &face)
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

void SettleFont(const QFont &font)
{
    SubPixelPositions::Settle(font);
}

Qt::WindowFlags WindowFlags(Qt::WindowFlags flags, bool fixedFrame, bool toolWindow)
{
    if (!fixedFrame)
        return flags;
    // Windows draws the close box as part of the system menu. A window of fixed size would still
    // get a sizing border, unless it is framed as a dialog.
    flags |= Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint;
    // The thin caption of a tool window, with no icon in it.
    if (toolWindow)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
    return flags;
}

bool FramesByClientArea()
{
    return onWindowsDesktop();
}

// Between a window's client area and its window rectangle as Windows has it: the outer size
// there. Qt's frame leaves out the resize borders that Windows 10 keeps invisible, and assumes
// them even on a window that has none.
QMargins FrameMargins(const QWidget *window)
{
    const auto handle = reinterpret_cast<HWND>(window->winId());
    RECT outer{};
    RECT client{};
    POINT origin{0, 0};
    if (!GetWindowRect(handle, &outer) || !GetClientRect(handle, &client) ||
        !ClientToScreen(handle, &origin))
        return {};
    return QMargins(origin.x - outer.left, origin.y - outer.top,
                    outer.right - origin.x - client.right, outer.bottom - origin.y - client.bottom);
}

// Windows frames a window as it makes it.
QMargins FrameToCome(QWidget *window)
{
    return onWindowsDesktop() ? FrameMargins(window) : QMargins();
}

// The monitor's work area: the taskbar and the desktop toolbars left out.
QRect AvailableArea(const QScreen *screen)
{
    if (!onWindowsDesktop())
        return {};
    // Qt keeps a screen's top left corner in Windows' pixels.
    const QRect logical = screen->geometry();
    const QSizeF size = QSizeF(logical.size()) * screen->devicePixelRatio();
    const POINT middle{LONG(logical.left() + size.width() / 2),
                       LONG(logical.top() + size.height() / 2)};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(middle, MONITOR_DEFAULTTONEAREST), &monitor))
        return {};
    const RECT &work = monitor.rcWork;
    return QRect(work.left, work.top, work.right - work.left, work.bottom - work.top);
}

// On a desktop the form fits itself to the screen's available area as it is placed.
void FitToScreen(QWidget *) {}

std::unique_ptr<TaskbarEntry> MakeTaskbarEntry(QWidget *mainWindow, const QString &title)
{
    // Under Qt's offscreen platform, as in the widget tests, there is no taskbar to hold an entry.
    if (!onWindowsDesktop())
        return nullptr;
    auto entry = std::make_unique<ApplicationWindow>(title);
    entry->Own(mainWindow);
    return entry;
}

// Windows lets only a window's own thread destroy it, and tells a window that it closes.
DoneByOthers WhatOthersDid(const QByteArray &, void *)
{
    return {};
}

// Window captions are Unicode.
void NameForOlderReaders(QWidget *) {}

void LoopEnding(int) {}

// Announcements through UI Automation: a notification event (UiaRaiseNotificationEvent) raised
// from the provider Qt gives the window, with the text to speak. Qt's UI Automation bridge raises
// exactly that for a change of value that carries a text, from the provider of the object that
// changed; it looks the function up in UIAutomationCore.dll at run time, so where Windows lacks it
// (before Windows 10 1709, and under Wine) the program starts as ever and the bridge tells the
// same text as a change of the window's value instead. The bridge stays silent until a client of
// UI Automation has asked for the window, and while none listens.
void AnnounceToScreenReader(QWidget *window, const QString &text)
{
    QAccessibleValueChangeEvent notification(window, text);
    QAccessible::updateAccessibility(&notification);
}

} // namespace Platform
