#include "appwindow.h"

#include <QWidget>

#include <windows.h>

namespace {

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

} // namespace

QMargins WindowRectMargins(const QWidget *window)
{
    const auto handle = reinterpret_cast<HWND>(window->winId());
    RECT outer{};
    RECT client{};
    POINT origin{0, 0};
    if (!GetWindowRect(handle, &outer) || !GetClientRect(handle, &client) ||
        !ClientToScreen(handle, &origin))
        return {};
    const qreal ratio = window->devicePixelRatioF();
    return QMargins(qRound((origin.x - outer.left) / ratio), qRound((origin.y - outer.top) / ratio),
                    qRound((outer.right - origin.x - client.right) / ratio),
                    qRound((outer.bottom - origin.y - client.bottom) / ratio));
}

TApplicationWindow::TApplicationWindow(const QString &title)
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

TApplicationWindow::~TApplicationWindow()
{
    if (!handle_)
        return;
    const auto owner = static_cast<HWND>(handle_);
    // Windows destroys the windows an owner owns along with it; the main window is Qt's to
    // destroy.
    if (HWND owned = ownedWindow(owner); owned && IsWindow(owned))
        SetWindowLongPtrW(owned, GWLP_HWNDPARENT, 0);
    DestroyWindow(owner);
}

void TApplicationWindow::Own(QWidget *window)
{
    if (!handle_)
        return;
    const auto owner = static_cast<HWND>(handle_);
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
