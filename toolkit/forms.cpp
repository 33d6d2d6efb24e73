#include "forms.h"

#include "fonts.h"
#include "palette.h"
#include "picture.h"
#include "platform.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QWindow>

#include <algorithm>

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
    if (Platform::FramesByClientArea() && windowHandle() && windowHandle()->handle())
        return geometry().marginsAdded(Platform::FrameMargins(this));
    return windowHandle() ? windowHandle()->frameGeometry() : frameGeometry();
}

void TForm::placeOnDesktop()
{
    const QRect frame = frameOnScreen();
    const QSize outer = frame.size();
    framedFor_ = outer;
    const QPoint place = CentredOn(screen()->virtualGeometry(), outer);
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
    // A window another program destroyed can be neither seen nor closed: it is closed here, as
    // the user would close it, so that the program does not go on without a window.
    if (Platform::IsDestroyedByOthers(this, eventType, message)) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return QWidget::nativeEvent(eventType, message, result);
    }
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
    : windowOptions_(argc, argv), platformStart_(argc, argv), qapp_(argc, argv)
{
    platformStart_.Started();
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
    taskbarEntry_ = Platform::MakeTaskbarEntry(mainForm_, Title());
    mainForm_->raise();
    mainForm_->activateWindow();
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
    if (errorReport_)
        errorReport_(Title(), message);
    else
        QMessageBox::critical(mainForm_, Title(), message);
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
