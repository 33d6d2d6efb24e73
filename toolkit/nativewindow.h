#pragma once

#include <QByteArray>

class QWidget;

// What a window system does to a top-level window that Qt does not follow, one file per window
// system: nativewindow_x11.cpp on Linux and other X11 systems, nativewindow_none.cpp elsewhere.
namespace NativeWindow {

// Whether a native event tells that the window's own native window is gone, destroyed by another
// program rather than closed: the window system will show it no more, and nothing can close it.
bool IsDestroyedByOthers(const QWidget *window, const QByteArray &eventType, void *message);

// Gives the native window its caption also in the form that readers older than Unicode take, in
// whatever locale the program runs; call once the native window exists and after each change of
// the caption.
void NameForOlderReaders(QWidget *window);

} // namespace NativeWindow
