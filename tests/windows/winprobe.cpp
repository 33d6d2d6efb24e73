// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tells what Windows itself knows of a program's windows: every top-level window of the process
// that owns the window with the given title, with its styles, owner, rectangles and icons, and
// whether the shell would give it a taskbar button. One "key=value" line a fact, in UTF-8.
//
//   winprobe <window title>             exit code 0 if the window was found, 1 if not
//   winprobe --activate <window title>  activates the program's taskbar window, as a click on
//                                       its taskbar button does
//   winprobe --close <window title>     closes it, as "Close window" in the button's menu does
//
// It runs beside the program, in the same Wine prefix or on the same Windows desktop.

#include "probefacts.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string hex(ULONG_PTR value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

std::string handle(const void *h)
{
    return hex(reinterpret_cast<ULONG_PTR>(h));
}

std::string rect(const RECT &r)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%ld,%ld,%ld,%ld", r.left, r.top, r.right - r.left,
                  r.bottom - r.top);
    return buffer;
}

struct Bit
{
    LONG_PTR value;
    const char *name;
};

// Composite styles first (WS_CAPTION is WS_BORDER | WS_DLGFRAME), then the single bits that are
// left over.
const Bit Styles[] = {
    {WS_CAPTION, "WS_CAPTION"},
    {WS_POPUP, "WS_POPUP"},
    {WS_CHILD, "WS_CHILD"},
    {WS_MINIMIZE, "WS_MINIMIZE"},
    {WS_VISIBLE, "WS_VISIBLE"},
    {WS_DISABLED, "WS_DISABLED"},
    {WS_CLIPSIBLINGS, "WS_CLIPSIBLINGS"},
    {WS_CLIPCHILDREN, "WS_CLIPCHILDREN"},
    {WS_MAXIMIZE, "WS_MAXIMIZE"},
    {WS_BORDER, "WS_BORDER"},
    {WS_DLGFRAME, "WS_DLGFRAME"},
    {WS_VSCROLL, "WS_VSCROLL"},
    {WS_HSCROLL, "WS_HSCROLL"},
    {WS_SYSMENU, "WS_SYSMENU"},
    {WS_THICKFRAME, "WS_THICKFRAME"},
    {WS_MINIMIZEBOX, "WS_MINIMIZEBOX"},
    {WS_MAXIMIZEBOX, "WS_MAXIMIZEBOX"},
};

const Bit ExStyles[] = {
    {WS_EX_DLGMODALFRAME, "WS_EX_DLGMODALFRAME"},
    {WS_EX_NOPARENTNOTIFY, "WS_EX_NOPARENTNOTIFY"},
    {WS_EX_TOPMOST, "WS_EX_TOPMOST"},
    {WS_EX_ACCEPTFILES, "WS_EX_ACCEPTFILES"},
    {WS_EX_TRANSPARENT, "WS_EX_TRANSPARENT"},
    {WS_EX_MDICHILD, "WS_EX_MDICHILD"},
    {WS_EX_TOOLWINDOW, "WS_EX_TOOLWINDOW"},
    {WS_EX_WINDOWEDGE, "WS_EX_WINDOWEDGE"},
    {WS_EX_CLIENTEDGE, "WS_EX_CLIENTEDGE"},
    {WS_EX_CONTEXTHELP, "WS_EX_CONTEXTHELP"},
    {WS_EX_RIGHT, "WS_EX_RIGHT"},
    {WS_EX_RTLREADING, "WS_EX_RTLREADING"},
    {WS_EX_LEFTSCROLLBAR, "WS_EX_LEFTSCROLLBAR"},
    {WS_EX_CONTROLPARENT, "WS_EX_CONTROLPARENT"},
    {WS_EX_STATICEDGE, "WS_EX_STATICEDGE"},
    {WS_EX_APPWINDOW, "WS_EX_APPWINDOW"},
    {WS_EX_LAYERED, "WS_EX_LAYERED"},
    {WS_EX_NOINHERITLAYOUT, "WS_EX_NOINHERITLAYOUT"},
    {WS_EX_LAYOUTRTL, "WS_EX_LAYOUTRTL"},
    {WS_EX_COMPOSITED, "WS_EX_COMPOSITED"},
    {WS_EX_NOACTIVATE, "WS_EX_NOACTIVATE"},
};

template <size_t N> std::string names(LONG_PTR value, const Bit (&bits)[N])
{
    std::string out;
    for (const Bit &bit : bits) {
        if ((value & bit.value) == bit.value && bit.value != 0) {
            out += out.empty() ? "" : " ";
            out += bit.name;
            value &= ~bit.value;
        }
    }
    if (value != 0) {
        out += out.empty() ? "" : " ";
        out += hex(ULONG_PTR(value));
    }
    return out;
}

// An icon's size and, where this process may read it, a digest of its colour and mask pixels.
// Windows shares icons between processes; Wine keeps each icon in the process that made it.
void putIcon(const std::string &key, HICON icon)
{
    fact(key, handle(icon));
    if (!icon)
        return;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) {
        fact(key + ".readable", "0");
        return;
    }
    fact(key + ".readable", "1");
    BITMAP bitmap{};
    HBITMAP shape = info.hbmColor ? info.hbmColor : info.hbmMask;
    GetObject(shape, sizeof bitmap, &bitmap);
    const int height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
    char size[32];
    std::snprintf(size, sizeof size, "%ldx%d", bitmap.bmWidth, height);
    fact(key + ".size", size);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
}

// The shell gives a button on the taskbar to a visible top-level window that is either marked as
// an application window, or has no owner and is not a tool window.
bool hasTaskbarButton(HWND window)
{
    const LONG_PTR ex = GetWindowLongPtr(window, GWL_EXSTYLE);
    if (!IsWindowVisible(window))
        return false;
    if (ex & WS_EX_APPWINDOW)
        return true;
    return !GetWindow(window, GW_OWNER) && !(ex & WS_EX_TOOLWINDOW);
}

std::wstring textOf(HWND window)
{
    wchar_t buffer[512];
    const int length = GetWindowTextW(window, buffer, 512);
    return std::wstring(buffer, size_t(length > 0 ? length : 0));
}

struct Search
{
    DWORD process;
    std::vector<HWND> windows;
};

BOOL CALLBACK collect(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process)
        search->windows.push_back(window);
    return TRUE;
}

void describe(const std::string &key, HWND window)
{
    fact(key + ".handle", handle(window));
    fact(key + ".title", utf8(textOf(window)));
    wchar_t className[256];
    const int classLength = GetClassNameW(window, className, 256);
    fact(key + ".class", utf8(std::wstring(className, size_t(classLength > 0 ? classLength : 0))));
    fact(key + ".visible", IsWindowVisible(window) ? "1" : "0");
    fact(key + ".owner", handle(GetWindow(window, GW_OWNER)));
    const LONG_PTR style = GetWindowLongPtr(window, GWL_STYLE);
    const LONG_PTR ex = GetWindowLongPtr(window, GWL_EXSTYLE);
    fact(key + ".style", hex(ULONG_PTR(style)));
    fact(key + ".style.names", names(style, Styles));
    fact(key + ".exstyle", hex(ULONG_PTR(ex)));
    fact(key + ".exstyle.names", names(ex, ExStyles));
    RECT outer{};
    GetWindowRect(window, &outer);
    fact(key + ".window", rect(outer));
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    fact(key + ".client", rect(client));
    putIcon(key + ".icon.big",
            reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)));
    putIcon(key + ".icon.small",
            reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)));
    putIcon(key + ".class.icon", reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)));
    putIcon(key + ".class.icon.small",
            reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM)));
    fact(key + ".taskbar", hasTaskbarButton(window) ? "1" : "0");
}

} // namespace

// The title comes as UTF-16: a program's narrow arguments are in the ANSI code page, which has no
// room for every title.
int wmain(int argc, wchar_t **argv)
{
    const std::wstring action = argc == 3 ? argv[1] : L"";
    if ((argc != 2 && argc != 3) ||
        (argc == 3 && action != L"--activate" && action != L"--close")) {
        std::fprintf(stderr, "usage: winprobe [--activate | --close] <window title>\n");
        return 2;
    }
    const std::wstring title = argv[argc - 1];
    HWND main = nullptr;
    // The title is matched whole, among top-level windows of every class.
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (textOf(window) == title) {
            main = window;
            break;
        }
    }
    if (!main) {
        std::fprintf(stderr, "winprobe: no window titled %s\n", utf8(title).c_str());
        return 1;
    }

    Search search{0, {}};
    GetWindowThreadProcessId(main, &search.process);
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));

    if (!action.empty()) {
        // What the shell does when the user clicks the program's taskbar button, or chooses
        // "Close window" in its menu.
        HWND entry = nullptr;
        for (HWND window : search.windows) {
            if (hasTaskbarButton(window))
                entry = window;
        }
        if (!entry) {
            std::fprintf(stderr, "winprobe: the program has no taskbar button\n");
            return 1;
        }
        if (action == L"--close")
            return PostMessageW(entry, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
        return SetForegroundWindow(entry) ? 0 : 1;
    }

    fact("screen.virtual", [] {
        RECT r{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
        r.right = r.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        r.bottom = r.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
        return rect(r);
    }());
    char metrics[64];
    std::snprintf(metrics, sizeof metrics, "%dx%d", GetSystemMetrics(SM_CXICON),
                  GetSystemMetrics(SM_CYICON));
    fact("screen.icon", metrics);

    fact("main", handle(main));
    fact("windows", std::to_string(search.windows.size()));
    int buttons = 0;
    for (size_t i = 0; i < search.windows.size(); ++i) {
        describe("window." + std::to_string(i), search.windows[i]);
        buttons += hasTaskbarButton(search.windows[i]);
    }
    fact("taskbar.buttons", std::to_string(buttons));
    fact("foreground", handle(GetForegroundWindow()));
    return 0;
}
