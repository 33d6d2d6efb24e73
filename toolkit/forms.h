// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls.h"
#include "toolkit/platform/platformstart.h"
#include "toolkit/platform/windowoptions.h"
#include "toolkit/platform/windowwatch.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

namespace Platform {
class TaskbarEntry;
} // namespace Platform

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter
};

// A top-level window built from a window definition. Its subclass reads the definition in its
// constructor; the application then finishes the creation (Loaded) and runs OnCreate.
class TForm : public QWidget, public TControl
{
    Q_OBJECT

public:
    TForm();

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    void setClientWidth(int width);
    void setClientHeight(int height);
    void setBorderStyle(TBorderStyle style);
    void setFormStyle(TFormStyle style);
    void setPosition(TPosition position) { position_ = position; }
    void setOnCreate(const char *handler) { onCreate_.setHandlerName(handler); }
    // Qt paints every window through a backing store: it is double-buffered already.
    void setDoubleBuffered(bool) {}

    // Properties a definition stores that have no effect while their switches are off.
    void setAlphaBlendValue(int) {}
    void setTransparentColorValue(TColor) {}
    void setOldCreateOrder(bool) {}
    void setPixelsPerInch(int) {}
    void setTextHeight(int) {}

    void Close() { close(); }

    // Finishes reading the definition: event bindings, stacking and tab order from creation
    // order; then the hooks below. Throws EReadError.
    void Loaded();

    // What takes part in every form once it has been read, without the form knowing (what a
    // screen reader is told, say): set as the program starts, run by Loaded in the order set.
    using LoadedHook = void (*)(TForm *form);
    static void AddLoadedHook(LoadedHook hook);
    void DoCreate();

    // Shows the window and every control in it at a scale of the definition's pixels: 1 as the
    // definition says, less for a window shown smaller. Places, sizes and font heights read and
    // set through the controls stay the definition's; the window's own fixed size is scaled.
    void ScaleTo(qreal scale);

    // Where a window opens, and at which scale: as its definition says where it fits, with its
    // frame, in the area the screen it opens on leaves free for windows (room, without the panels
    // or the taskbar, in the screen's own pixels, ratio of them to one of the window's): centred
    // on the desktop then, moved off the panels where that puts it partly under them. Where it
    // does not fit, as large as fits there, and centred there. Desktop, screen and the results
    // are in the window's pixels, client in the definition's, frame (its margins) in the
    // screen's.
    struct Opening
    {
        qreal scale;
        // The window's frame, where it is placed and how large it is.
        QRect frame;
    };
    static Opening OpeningOn(const QRect &desktop, const QRect &screen, const QRect &room,
                             qreal ratio, const QSize &client, const QMargins &frame);
    // The position the window is placed at for a desktop and an outer window size.
    static QPoint CentredOn(const QRect &desktop, const QSize &outer);
    // Whether a window last centred for the outer size centredFor must be centred again now that
    // its client area and frame are where they are. A frame that does not hold the client area
    // is one the window manager is still building.
    static bool NeedsCentringAgain(const QRect &client, const QRect &frame,
                                   const QSize &centredFor);

protected:
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QRect frameOnScreen() const;
    // The frame's margins as far as they are known, in the screen's pixels.
    QMargins screenFrameMargins() const;
    void placeOnDesktop();
    void recentreForFrame();
    void applyWindowFlags();

    TEventBinding onCreate_;
    TBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    QSize framedFor_;
    bool frameCheckQueued_ = false;
};

// The application object: it starts the platform, creates the main window, runs the message loop
// and shows what goes wrong in the handlers.
class TApplication
{
public:
    TApplication(int &argc, char **argv);
    ~TApplication();

    void Initialize();

    // Creates a window from its definition and runs its OnCreate; ref refers to it before
    // OnCreate runs. The first window created becomes the main window. If the definition cannot
    // be read, ref is left empty, the error is shown and Run() returns 1.
    template <class Form> void CreateForm(Form *&ref)
    {
        ref = nullptr;
        Form *form = nullptr;
        try {
            form = new Form;
            ref = form;
            form->Loaded();
        } catch (const std::exception &error) {
            ref = nullptr;
            delete form;
            definitionFailed(error.what());
            return;
        }
        form->DoCreate();
        if (!mainForm_)
            mainForm_ = form;
    }

    // Shows the main window and handles messages until it is closed. Returns the exit code.
    int Run();
    // Handles the messages already waiting, without waiting for new ones.
    void ProcessMessages();
    void Terminate();

    TForm *MainForm() const { return mainForm_; }
    // The program file's name without its folder, cut at the first full stop, every letter after
    // the first in lower case.
    QString Title() const;

    // Shows an error that escaped a handler; the message loop goes on. The components report
    // theirs here, through the error hook the application sets.
    void ShowException(const QString &message);

    // Where errors are shown: a message box unless a test listens instead.
    using ErrorReport = std::function<void(const QString &title, const QString &message)>;
    void setErrorReport(ErrorReport report) { errorReport_ = std::move(report); }

    // The program's title for a program file name.
    static QString TitleFor(const QString &programFile);

private:
    void definitionFailed(const char *message);
    // Gives the application its icon, once: as it starts where the icon is on show from the
    // start, else before the first window that shows it.
    void useWindowIcon();
    // A picture of a window already read whose data does not decode.
    void readErrorFound(const QString &message);

    // Before the application object, which reads the command line and starts the window system:
    // the window system chosen first, for the options' reading depends on it.
    PlatformStart platformStart_;
    WindowOptions windowOptions_;
    QApplication qapp_;
    WindowWatch windowWatch_;
    QPointer<TForm> mainForm_;
    std::unique_ptr<Platform::TaskbarEntry> taskbarEntry_;
    bool failed_ = false;
    int exitCode_ = 0;
    bool readErrorShown_ = false;
    bool windowIconSet_ = false;
    ErrorReport errorReport_;
};

extern TApplication *Application;
