// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms.h"

#include "afterfirstpaint.h"
#include "palette.h"
#include "toolkit/fonts/fonts.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/platform/platform.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QWindow>

#include <algorithm>
#include <cmath>

TApplication *Application = nullptr;

static QList<TForm::LoadedHook> &LoadedHooks()
{
    static QList<TForm::LoadedHook> hooks;
    return hooks;
}

TForm::TForm() : QWidget(nullptr), TControl(this)
{
    setAutoFillBackground(true);
}

void TForm::setClientWidth(int width)
{
    resize(width, height());
}

void TForm::setClientHeight(int height)
{
    resize(width(), height);
}

void TForm::setBorderStyle(TBorderStyle style)
{
    borderStyle_ = style;
    applyWindowFlags();
}

void TForm::setFormStyle(TFormStyle style)
{
    formStyle_ = style;
    applyWindowFlags();
}

void TForm::applyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    const bool fixedFrame = borderStyle_ != bsSizeable;
    // A caption with the close box only: no minimise, maximise or system menu icon.
    if (fixedFrame)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (formStyle_ == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(Platform::WindowFlags(flags, fixedFrame, borderStyle_ == bsToolWindow));
}

// Windowed children of a container in tab order, each followed by its own.
static void appendTabChain(QWidget *container, QList<QWidget *> &chain)
{
    QList<QWidget *> windowed;
    for (QObject *child : container->children()) {
        TControl *control = AsControl(child);
        if (control && control->IsWindowed())
            windowed << static_cast<QWidget *>(child);
    }
    std::stable_sort(windowed.begin(), windowed.end(), [](QWidget *a, QWidget *b) {
        return AsControl(a)->TabOrder() < AsControl(b)->TabOrder();
    });
    for (QWidget *widget : windowed) {
        chain << widget;
        appendTabChain(widget, chain);
    }
}

// Controls drawn on their parent's surface lie beneath all of the parent's windowed children,
// in creation order among themselves.
static void stackGraphicControlsBeneath(QWidget *container)
{
    QList<QWidget *> graphic;
    for (QObject *child : container->children()) {
        TControl *control = AsControl(child);
        if (!control)
            continue;
        if (control->IsWindowed())
            stackGraphicControlsBeneath(static_cast<QWidget *>(child));
        else
            graphic << static_cast<QWidget *>(child);
    }
    for (auto it = graphic.rbegin(); it != graphic.rend(); ++it)
        (*it)->lower();
}

void TForm::Loaded()
{
    onCreate_.resolve(this);
    const QList<QObject *> components = findChildren<QObject *>();
    for (QObject *object : components) {
        if (auto *component = dynamic_cast<TComponent *>(object))
            component->ResolveEvents(this);
    }

    QList<QWidget *> chain;
    appendTabChain(this, chain);
    // Only controls that can take the focus are chained: Qt moves a container's whole block of
    // children along with it, which would undo the order given inside the container.
    chain.removeIf([](QWidget *widget) { return widget->focusPolicy() == Qt::NoFocus; });
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    stackGraphicControlsBeneath(this);

    if (borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin)
        setFixedSize(size());
    for (LoadedHook hook : LoadedHooks())
        hook(this);
}

void TForm::AddLoadedHook(LoadedHook hook)
{
    LoadedHooks().append(hook);
}

void TForm::DoCreate()
{
    onCreate_.invoke(this);
}

void TForm::ScaleTo(qreal scale)
{
    if (scale == Scale() || scale <= 0)
        return;
    const QSize client = TControl::Scaled(QRect(0, 0, Width(), Height()), scale).size();
    for (QWidget *child : findChildren<QWidget *>()) {
        if (TControl *control = AsControl(child))
            control->ScaleTo(scale);
    }
    TControl::ScaleTo(scale);
    if (minimumSize() == maximumSize())
        setFixedSize(client);
    else
        resize(client);
}

// A side of a frame in the window's pixels, as Qt gives it.
static int inWindowPixels(int side, qreal ratio)
{
    return qRound(side / ratio);
}

TForm::Opening TForm::OpeningOn(const QRect &desktop, const QRect &screen, const QRect &room,
                                qreal ratio, const QSize &client, const QMargins &frame)
{
    // The largest client area, in the window's pixels, whose screen pixels and frame fit the room.
    const int width = int((room.width() - frame.left() - frame.right()) / ratio);
    const int height = int((room.height() - frame.top() - frame.bottom()) / ratio);
    qreal scale = 1;
    if (!room.isEmpty() && width > 0 && height > 0 && !client.isEmpty())
        scale =
            std::min({qreal(1), qreal(width) / client.width(), qreal(height) / client.height()});
    const QSize shown = TControl::Scaled(QRect(QPoint(), client), scale).size();
    const QSize outer =
        shown + QSize(inWindowPixels(frame.left(), ratio) + inWindowPixels(frame.right(), ratio),
                      inWindowPixels(frame.top(), ratio) + inWindowPixels(frame.bottom(), ratio));
    const QRect centred(CentredOn(desktop, outer), outer);
    if (room.isEmpty())
        return {scale, centred};
    // The room in the window's pixels, whole ones inside it: Qt keeps the screen's top left
    // corner in the screen's pixels.
    const QPoint origin = screen.topLeft();
    const auto inWindow = [&](int native, int from, bool up) {
        const qreal exact = from + (native - from) / ratio;
        return up ? int(std::ceil(exact)) : int(std::floor(exact));
    };
    const QRect area(
        QPoint(inWindow(room.left(), origin.x(), true), inWindow(room.top(), origin.y(), true)),
        QPoint(inWindow(room.left() + room.width(), origin.x(), false) - 1,
               inWindow(room.top() + room.height(), origin.y(), false) - 1));
    // Kept in the room, the frame's sides are taken as whole window pixels at least as wide as
    // their screen pixels: Qt's, rounded, may be narrower, and a window placed by them a pixel
    // over the room's edge.
    const auto upTo = [ratio](int side) { return int(std::ceil(side / ratio)); };
    const QSize kept = shown + QSize(upTo(frame.left()) + upTo(frame.right()),
                                     upTo(frame.top()) + upTo(frame.bottom()));
    if (scale < 1)
        return {scale, QRect(CentredOn(area, kept), outer)};
    // Centred on the desktop, but on one screen partly under its panels or taskbar: moved off
    // them, no further than that. One that spans screens stays where the desktop puts it.
    if (!screen.contains(centred) || area.contains(QRect(centred.topLeft(), kept)))
        return {scale, centred};
    const auto into = [](int at, int first, int last) {
        return std::max(first, std::min(at, last));
    };
    const QPoint inside(into(centred.left(), area.left(), area.right() + 1 - kept.width()),
                        into(centred.top(), area.top(), area.bottom() + 1 - kept.height()));
    return {scale, QRect(inside, outer)};
}

QPoint TForm::CentredOn(const QRect &desktop, const QSize &outer)
{
    const int left = std::max(0, (desktop.width() - outer.width()) / 2);
    const int top = std::max(0, (desktop.height() - outer.height()) / 2);
    return desktop.topLeft() + QPoint(left, top);
}

bool TForm::NeedsCentringAgain(const QRect &client, const QRect &frame, const QSize &centredFor)
{
    return frame != client && frame.contains(client) && frame.size() != centredFor;
}

// The window's frame as the window system has it now. The widget's own frame geometry is brought
// up to date only when the window moves or is resized, and a window manager may frame the window
// without moving it.
QRect TForm::frameOnScreen() const
{
    if (Platform::FramesByClientArea() && windowHandle() && windowHandle()->handle()) {
        const QMargins frame = Platform::FrameMargins(this);
        const qreal ratio = devicePixelRatioF();
        return geometry().marginsAdded(
            QMargins(inWindowPixels(frame.left(), ratio), inWindowPixels(frame.top(), ratio),
                     inWindowPixels(frame.right(), ratio), inWindowPixels(frame.bottom(), ratio)));
    }
    return windowHandle() ? windowHandle()->frameGeometry() : frameGeometry();
}

// A frame no window manager is known to exceed, in screen pixels: a window whose client area
// leaves that much room around it fits, whatever its frame, without asking.
static const QMargins AnyFrame(10, 48, 10, 10);

QMargins TForm::screenFrameMargins() const
{
    if (Platform::FramesByClientArea() && windowHandle() && windowHandle()->handle())
        return Platform::FrameMargins(this);
    const QRect frame = frameOnScreen();
    const QRect inside = geometry();
    // Not yet around the client area: a window manager still building it.
    if (!frame.contains(inside))
        return {};
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(),
                    frame.right() - inside.right(), frame.bottom() - inside.bottom()) *
           devicePixelRatioF();
}

void TForm::placeOnDesktop()
{
    QScreen *screen = this->screen();
    const QRect desktop = screen->virtualGeometry();
    // Centred on the desktop, the window opens on the screen that holds the desktop's middle.
    if (QScreen *middle = screen->virtualSiblingAt(desktop.center()))
        screen = middle;
    const qreal ratio = screen->devicePixelRatio();
    const QRect whole = screen->geometry();
    const QRect room = Platform::AvailableArea(screen);
    const QSize client(Width(), Height());

    QMargins margins = screenFrameMargins();
    // The window manager frames the window only once it is on screen; where the window may not
    // fit, it is asked beforehand what frame it will give it.
    const bool asked =
        margins.isNull() && OpeningOn(desktop, whole, room, ratio, client, AnyFrame).scale < 1;
    if (asked)
        margins = Platform::FrameToCome(this);
    const Opening opening = OpeningOn(desktop, whole, room, ratio, client, margins);
    ScaleTo(opening.scale);
    QPoint place = opening.frame.topLeft();
    // Centred for the frame as it is known now: once the window manager's is whole, it is
    // centred again if that is of another size, or if it was only told.
    const QRect frame = frameOnScreen();
    framedFor_ = asked ? size() : frame.size();
    // Until then its client area is placed where it will be inside the frame it was told.
    if (asked)
        place +=
            QPoint(inWindowPixels(margins.left(), ratio), inWindowPixels(margins.top(), ratio));
    if (Platform::FramesByClientArea()) {
        // Placed by its client area: Qt would place its own idea of the frame.
        setGeometry(QRect(place + (geometry().topLeft() - frame.topLeft()), size()));
        return;
    }
    // Once on screen, a frame position, which the window manager keeps whatever frame it draws;
    // before, the widget's own, which it hands to its window as it shows it.
    if (windowHandle() && windowHandle()->isVisible())
        windowHandle()->setFramePosition(place);
    else
        move(place);
}

void TForm::recentreForFrame()
{
    frameCheckQueued_ = false;
    if (isVisible() && NeedsCentringAgain(geometry(), frameOnScreen(), framedFor_))
        placeOnDesktop();
}

bool TForm::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (position_ == poDesktopCenter && event->type() == QEvent::Show && framedFor_.isEmpty())
        placeOnDesktop();
    // Qt names the native window as it makes it and whenever the caption changes, each time in
    // a form some readers get wrong; the name is put right after it.
    switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::WindowTitleChange:
    case QEvent::Show:
        Platform::NameForOlderReaders(this);
        break;
    default:
        break;
    }
    return handled;
}

bool TForm::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // The window manager frames the window once it is on screen, in steps of its own, and no Qt
    // event says when the frame is done: it may move the window, or only announce the frame's
    // size in a property. So after any event of the window system, once Qt has taken it in, see
    // whether the frame is now whole and of a size the window was not centred for.
    if (position_ == poDesktopCenter && !frameCheckQueued_) {
        frameCheckQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { recentreForFrame(); }, Qt::QueuedConnection);
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void TForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

TApplication::TApplication(int &argc, char **argv)
    : platformStart_(argc, argv), windowOptions_(argc, argv), qapp_(argc, argv)
{
    platformStart_.Started();
    qapp_.installNativeEventFilter(&windowWatch_);
    Application = this;
    // Closing the main window ends the program, whatever kind of window it is.
    QApplication::setQuitOnLastWindowClosed(false);
    SetErrorHook([](const char *message) {
        if (Application)
            Application->ShowException(QString::fromUtf8(message));
    });
    TPicture::OnReadError = [](const std::string &message) {
        if (Application)
            Application->readErrorFound(QString::fromStdString(message));
    };
}

TApplication::~TApplication()
{
    SetErrorHook(nullptr);
    TPicture::OnReadError = nullptr;
    Application = nullptr;
}

void TApplication::Initialize()
{
    // One look on every desktop, whatever its theme, dark ones included.
    if (!Platform::HasOwnLook()) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(LightPalette());
    }
    Fonts::RegisterStandIns();
    if (Platform::ShowsWindowIconAtStart())
        useWindowIcon();
}

void TApplication::useWindowIcon()
{
    if (windowIconSet_)
        return;
    windowIconSet_ = true;
    // Read as an icon file by name: the resource name has no suffix, and to learn the kind of
    // file from its contents Qt would load the whole MIME database.
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/MAINICON"), "ICO")));
}

int TApplication::Run()
{
    if (failed_)
        return 1;
    if (!mainForm_)
        return 0;
    Platform::FitToScreen(mainForm_);
    mainForm_->show();
    // The taskbar's entry and bringing the window to the front each took the window system's
    // messages that the first frame waited behind (under Wine 40 and 25 ms of it): they come once
    // the window is on the screen.
    AfterFirstPaint(mainForm_, [this] {
        taskbarEntry_ = Platform::MakeTaskbarEntry(mainForm_, Title());
        mainForm_->raise();
        mainForm_->activateWindow();
    });
    // A read error found and shown before the loop ran, which could not end a loop not running.
    if (readErrorShown_)
        return exitCode_;
    return QApplication::exec();
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TApplication::Terminate()
{
    QCoreApplication::exit(exitCode_);
    Platform::LoopEnding(exitCode_);
}

QString TApplication::TitleFor(const QString &programFile)
{
    QString name = QFileInfo(programFile).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

QString TApplication::Title() const
{
    return TitleFor(QCoreApplication::applicationFilePath());
}

void TApplication::ShowException(const QString &message)
{
    if (errorReport_) {
        errorReport_(Title(), message);
    } else {
        // The box's frame shows the program's icon, wherever the main window does not.
        useWindowIcon();
        QMessageBox::critical(mainForm_, Title(), message);
    }
}

void TApplication::definitionFailed(const char *message)
{
    failed_ = true;
    ShowException(QString::fromUtf8(message));
}

void TApplication::readErrorFound(const QString &message)
{
    if (exitCode_ != 0)
        return;
    // It ends the program as a definition that cannot be read does, with exit code 1, whatever
    // closes the window meanwhile. The box is shown from the loop: the error may be found inside
    // a paint.
    exitCode_ = 1;
    QMetaObject::invokeMethod(
        &qapp_,
        [this, message] {
            ShowException(message);
            readErrorShown_ = true;
            Terminate();
        },
        Qt::QueuedConnection);
}
