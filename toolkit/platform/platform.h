// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "commandline.h"

#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>
#include <qnamespace.h>
#include <qwindowdefs.h>

#include <functional>
#include <memory>

class QFont;
class QScreen;
class QWidget;

// What differs between the platforms the program runs on, one file each, chosen by CMake:
// platform_linux.cpp (Linux desktops: X11, fontconfig, AT-SPI), platform_windows.cpp and
// platform_web.cpp (a web browser, through Qt for WebAssembly). The shared files call these and
// test for no platform themselves.
namespace Platform {

// The window systems Qt tries, in order, as QT_QPA_PLATFORM names them, where neither that nor
// -platform names any: Qt's own choice on this platform, which the environment may steer.
QByteArray DefaultWindowSystems();
// The window systems for Qt to try where the user chose none (QT_QPA_PLATFORM, -platform), in
// place of Qt's own choice; empty for Qt's. Called before the application object.
QByteArray PreferredWindowSystems();
// Qt's options that belong to the window systems Qt is to try, named as QT_QPA_PLATFORM names
// them: at Choice the other names Qt gives there to its options for the first window, at Start
// those the window system reads itself as it starts.
QList<OptionRule> WindowSystemOptions(const QByteArray &windowSystems, WindowSystemPass pass);
// Why a window system Qt has did not start, and how a user gives it what it lacks, in a few words
// each, for the one line the program says where no window can open: missing is empty where this
// platform knows nothing of that window system, how where it has no advice. commandLine is Qt's
// reading of the program's command line; warned tells whether Qt warned in a logging category
// while it started.
struct WindowSystemFailure
{
    QString missing;
    QString how;
};
WindowSystemFailure WhyNotStarted(const QString &windowSystem, const CommandLine &commandLine,
                                  const std::function<bool(const char *category)> &warned);

// Whether the system's own style draws the controls (Windows' visual styles). Elsewhere the
// program has one look on every desktop, whatever its theme.
bool HasOwnLook();

// Whether the program's icon is on show from the start: in the main window's frame, the taskbar,
// the window switcher. Where it is not (a web page, whose tab shows the page's own icon), the icon
// is read only once a window that shows it is about to open.
bool ShowsWindowIconAtStart();

// Called once, before the first font is asked for.
void PrepareFonts();
// The system's own face for a window definition's face, where the system has it and draws it
// itself; empty where a carried face stands in.
QString SystemFace(const QString &face);
// Called for each font a control is given, before it first draws with it.
void SettleFont(const QFont &font);

// The flags of a top-level window as this platform needs them: flags are the portable ones, for a
// window whose frame is fixed (a caption with the close box only), and of the thin kind of a tool
// window.
Qt::WindowFlags WindowFlags(Qt::WindowFlags flags, bool fixedFrame, bool toolWindow);
// Whether the window system places a top-level window by its client area and frames it with
// margins of its own, not those Qt assumes (Windows' own desktop, not Qt's offscreen platform).
bool FramesByClientArea();
// Those margins, around the client area of a window that has its native window, in the screen's
// pixels.
QMargins FrameMargins(const QWidget *window);
// The frame a top-level window that has its native window will get once it is on screen, in the
// screen's pixels, asked of the window system before it is shown; none where it cannot tell.
QMargins FrameToCome(QWidget *window);
// The part of a screen that windows may take, the desktop's panels or taskbar left out, in the
// screen's own pixels; empty where windows are not placed on a desktop of screens (Qt's
// offscreen platform, a web page).
QRect AvailableArea(const QScreen *screen);

// The program's entry in the taskbar where its main window cannot hold one itself (a tool window
// on Windows): a window of the application's own, which lasts until this is destroyed.
class TaskbarEntry
{
public:
    virtual ~TaskbarEntry() = default;
};
// Called once the main window is shown; null where the window holds its own entry.
std::unique_ptr<TaskbarEntry> MakeTaskbarEntry(QWidget *mainWindow, const QString &title);

// Called once, before the main window is first shown. Where the screen may be smaller than the
// window (a browser's viewport), the window is shown whole on it, scaled down as one where it
// must be, from then on and whenever the screen changes.
void FitToScreen(QWidget *mainWindow);

// What a native event of the window system tells that another program did to a native window:
// destroyed it rather than closed it (the window system will show it no more, and nothing can
// close it), or withdrew it from the screen, not as the window manager minimises a window, so that
// the user cannot reach it any more. Said once for each withdrawal. Nothing for any other event,
// and where the window system tells the program's windows themselves of such changes.
struct DoneByOthers
{
    enum What { Nothing, Destroyed, Withdrawn };
    What what = Nothing;
    WId window = 0;
};
DoneByOthers WhatOthersDid(const QByteArray &eventType, void *message);
// Gives the native window its caption also in the form that readers older than Unicode take, in
// whatever locale the program runs; called once the native window exists and after each change
// of the caption.
void NameForOlderReaders(QWidget *window);

// Called once the message loop has been told to end, with the program's exit code: where the loop
// never returns to main (a web page), the program ends here.
void LoopEnding(int exitCode);

// The window system's own way to the screen reader: has it say text at once, on behalf of
// window.
void AnnounceToScreenReader(QWidget *window, const QString &text);

} // namespace Platform
