// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform in a web browser: the page holds the window, and a live region of the page speaks
// for the program.

#include "platform.h"

#include "pagefit.h"

#include <emscripten.h>

#include <cstdint>

namespace {

// Announcements in a web page: Qt's platform for WebAssembly gives the browser no accessible tree
// of the window, which is a canvas. The page carries a live region of its own, an element with
// aria-live="assertive" and the id "announcements", and the program puts each text into it as a
// new paragraph, in place of the last: a new node is read out even where its text is the text
// before, as after the same wrong answer twice. A page without the region hears nothing.
// clang-format off
EM_JS(void, ShowInLiveRegion, (const char *text), {
    const region = document.getElementById("announcements");
    if (!region)
        return;
    const line = document.createElement("p");
    line.textContent = UTF8ToString(text);
    region.replaceChildren(line);
});
// clang-format on

} // namespace

namespace Platform {

QByteArray DefaultWindowSystems()
{
    return QByteArrayLiteral("wasm");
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
    return false;
}

// The main window has no frame, and the browser's tab shows the page's icon: only a message box,
// framed by Qt inside the page, shows the program's.
bool ShowsWindowIconAtStart()
{
    return false;
}

void PrepareFonts() {}

QString SystemFace(const QString &)
{
    return {};
}

void SettleFont(const QFont &) {}

// In a web page the browser's tab carries the caption, and the page gives the window an area of
// its own size: a frame drawn inside it would not fit.
Qt::WindowFlags WindowFlags(Qt::WindowFlags flags, bool, bool)
{
    return flags | Qt::FramelessWindowHint;
}

bool FramesByClientArea()
{
    return false;
}

QMargins FrameMargins(const QWidget *)
{
    return {};
}

// The page may be smaller than the window: a phone, a tablet, a zoomed page.
void FitToScreen(QWidget *mainWindow)
{
    PageFit::Follow(mainWindow);
}

QMargins FrameToCome(QWidget *)
{
    return {};
}

// The page, not a desktop, holds the window.
QRect AvailableArea(const QScreen *)
{
    return {};
}

std::unique_ptr<TaskbarEntry> MakeTaskbarEntry(QWidget *, const QString &)
{
    return nullptr;
}

// A page tells a window that it closes, and no other program reaches its windows.
DoneByOthers WhatOthersDid(const QByteArray &, void *)
{
    return {};
}

// Captions are Unicode.

void NameForOlderReaders(QWidget *) {}

// In a web page the message loop never returns to main, so the program ends here: the runtime
// stops and the page is told (its onExit) instead of keeping a window that no longer answers. The
// exit unwinds the stack it is called on; called from a task of its own, nothing is left to unwind
// into.
void LoopEnding(int exitCode)
{
    emscripten_async_call(
        [](void *code) { emscripten_force_exit(int(reinterpret_cast<intptr_t>(code))); },
        reinterpret_cast<void *>(intptr_t(exitCode)), 0);
}

void AnnounceToScreenReader(QWidget *, const QString &text)
{
    ShowInLiveRegion(text.toUtf8().constData());
}

} // namespace Platform
