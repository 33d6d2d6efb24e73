#pragma once

#include <QMargins>
#include <QString>

class QWidget;

// Between a window's client area and its window rectangle as Windows has it, in the window's
// pixels: the outer size there. Qt's frame leaves out the resize borders that Windows 10 keeps
// invisible, and assumes them even on a window that has none.
QMargins WindowRectMargins(const QWidget *window);

// The application's own window on Windows. A tool window gets no button on the taskbar and no
// place in Alt+Tab; this window, never seen (it has no size), holds both for the program, with
// the main icon and the program's title, and owns the main window. Activated from the taskbar it
// hands the activation on to the window it owns; closed from there, it closes that window.
class TApplicationWindow
{
public:
    explicit TApplicationWindow(const QString &title);
    ~TApplicationWindow();
    TApplicationWindow(const TApplicationWindow &) = delete;
    TApplicationWindow &operator=(const TApplicationWindow &) = delete;

    // Makes this window the owner of a shown window and gives that window the main icon as its
    // large icon.
    void Own(QWidget *window);

private:
    void *handle_ = nullptr;
};
