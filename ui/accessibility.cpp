// What a screen reader reads of the main window beyond the names its definition gives: what the
// pictures on show say, the answer indicator's mark, the stopwatch's time, and the outcome of the
// last press. Each is read from what the window shows when it is asked for, so it follows the
// handlers without them knowing.

#include "tasktexts.h"

#include "toolkit/extctrls.h"
#include "toolkit/stdctrls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

namespace {

const char *const AnswerButtons[] = {"k1", "k2", "k3", "k4"};
// The controls that carry the outcome of the last press in their description: the answer group
// and its buttons, one of which has the focus after a press.
const char *const AnswerGroup[] = {"GB1", "k1", "k2", "k3", "k4", "Btn_zd", "Btn_2"};

QWidget *Control(const QWidget *form, const QString &name)
{
    return form->findChild<QWidget *>(name);
}

QWidget *Control(const QWidget *form, const char *name)
{
    return Control(form, QLatin1String(name));
}

// The number n of the holder prefix + n (first <= n <= last) whose picture image shows, or -1.
// Showing a picture shares the holder's graphic, so the graphic tells the holder.
int HolderShown(const QWidget *image, const char *prefix, int first, int last)
{
    const auto *shown = dynamic_cast<const TImage *>(image);
    const TGraphicPtr graphic = shown ? shown->Picture()->Graphic() : nullptr;
    if (!graphic)
        return -1;
    for (int n = first; n <= last; ++n) {
        const QString name = QLatin1String(prefix) + QString::number(n);
        const auto *holder = dynamic_cast<const TImage *>(Control(image->window(), name));
        if (holder && holder->Picture()->Graphic() == graphic)
            return n;
    }
    return -1;
}

int TaskShown(const QWidget *image)
{
    return HolderShown(image, "Img_z", 1, 10);
}

int DigitShown(const QWidget *image)
{
    return HolderShown(image, "Img_", 0, 9);
}

QString AnswersReading(const TaskText &text)
{
    QStringList numbered;
    for (qsizetype i = 0; i < text.answers.size(); ++i)
        numbered << QString::number(i + 1) + QStringLiteral(") ") + text.answers[i];
    return QStringLiteral("Ответы: ") + numbered.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// The answer indicator's mark: which answer it stands over and whether that was right; empty
// while it is hidden.
QString MarkReading(const QWidget *form)
{
    const TControl *ind = AsControl(Control(form, "ind"));
    if (!ind || !ind->Visible())
        return {};
    const QString verdict =
        ind->Color() == clLime ? QStringLiteral("верно") : QStringLiteral("неверно");
    for (int n = 1; n <= 4; ++n) {
        const TControl *button = AsControl(Control(form, AnswerButtons[n - 1]));
        if (button && button->Left() == ind->Left())
            return QStringLiteral("Ответ %1: %2").arg(n).arg(verdict);
    }
    return verdict;
}

QString LabelText(const QWidget *form, const char *name)
{
    const auto *label = dynamic_cast<const TLabel *>(Control(form, name));
    return label ? label->Caption().trimmed() : QString();
}

// What the pupil most needs to hear after a press: the message if there is one, else the mark,
// else the task on show.
QString Outcome(const QWidget *form)
{
    const QString message = LabelText(form, "L_ver");
    if (!message.isEmpty())
        return message;
    const QString mark = MarkReading(form);
    if (!mark.isEmpty())
        return mark;
    const TaskText task = TaskTextOf(TaskShown(Control(form, "Img_zad")));
    if (task.question.isEmpty())
        return LabelText(form, "Lbl_zad");
    return LabelText(form, "Lbl_zad") + QStringLiteral(". ") + task.question + QLatin1Char(' ') +
           AnswersReading(task);
}

// Russian nouns after a number: one, a few, many.
QString Counted(int n, const char *one, const char *few, const char *many)
{
    const int tens = n % 100;
    const int units = n % 10;
    const char *noun = many;
    if (units == 1 && tens != 11)
        noun = one;
    else if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        noun = few;
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(noun);
}

// An image: a task picture reads its question, with its answers as description; a digit glyph
// reads its digit; any other picture the name its definition gives.
class PictureAccessible : public QAccessibleWidget
{
public:
    explicit PictureAccessible(QWidget *image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        const TaskText task = TaskTextOf(TaskShown(widget()));
        if (!task.question.isEmpty() && t == QAccessible::Name)
            return task.question;
        if (!task.question.isEmpty() && t == QAccessible::Description)
            return AnswersReading(task);
        const int digit = DigitShown(widget());
        if (digit >= 0 && t == QAccessible::Name)
            return QString::number(digit);
        return QAccessibleWidget::text(t);
    }
};

// The answer indicator reads its mark.
class MarkAccessible : public QAccessibleWidget
{
public:
    explicit MarkAccessible(QWidget *ind) : QAccessibleWidget(ind, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const QString mark = MarkReading(widget()->window());
        if (t == QAccessible::Name && !mark.isEmpty())
            return mark;
        return QAccessibleWidget::text(t);
    }
};

// The message label reads its message, or says there is none.
class MessageAccessible : public QAccessibleWidget
{
public:
    explicit MessageAccessible(QWidget *label) : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString message = LabelText(widget()->window(), "L_ver");
        return message.isEmpty() ? QStringLiteral("Сообщения нет") : message;
    }
};

// The stopwatch's display panel reads the six digit images as one time: in words as its name,
// as the display shows it as its value.
class TimeAccessible : public QAccessibleWidget
{
public:
    explicit TimeAccessible(QWidget *panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        int d[6];
        const char *const digits[] = {"Img_he", "Img_md", "Img_me", "Img_sd", "Img_se", "Img_s_01"};
        for (int i = 0; i < 6; ++i) {
            d[i] = DigitShown(Control(widget()->window(), digits[i]));
            if (d[i] < 0)
                return QAccessibleWidget::text(t);
        }
        if (t == QAccessible::Value)
            return QStringLiteral("%1.%2%3.%4%5.%6")
                .arg(d[0])
                .arg(d[1])
                .arg(d[2])
                .arg(d[3])
                .arg(d[4])
                .arg(d[5]);
        if (t == QAccessible::Name)
            return Counted(d[0], "час", "часа", "часов") + QLatin1Char(' ') +
                   Counted(d[1] * 10 + d[2], "минута", "минуты", "минут") +
                   QStringLiteral(" %1,%2 секунды").arg(d[3] * 10 + d[4]).arg(d[5]);
        return QAccessibleWidget::text(t);
    }
};

void Notify(QWidget *widget, QAccessible::Event event)
{
    if (!widget)
        return;
    QAccessibleEvent notice(widget, event);
    QAccessible::updateAccessibility(&notice);
}

// Puts the outcome of the last press into the answer group's descriptions and tells assistive
// technology what changed.
void TellOutcome(QWidget *form, QWidget *pressed)
{
    const QString outcome = Outcome(form);
    // The pressed button has the focus: it tells again even when the words are the same.
    if (pressed && pressed->accessibleDescription() == outcome)
        Notify(pressed, QAccessible::DescriptionChanged);
    for (const char *name : AnswerGroup) {
        if (QWidget *control = Control(form, name))
            control->setAccessibleDescription(outcome);
    }
    Notify(Control(form, "ind"), QAccessible::NameChanged);
    Notify(Control(form, "L_ver"), QAccessible::NameChanged);
    Notify(Control(form, "Img_zad"), QAccessible::NameChanged);
    Notify(Control(form, "Img_zad"), QAccessible::DescriptionChanged);
}

// Gives a control its reading in place of the interface Qt made for it: Qt makes one as soon as
// a control's text is set, while the window is still being built.
template <class Reading> void GiveReading(QWidget *control)
{
    if (!control)
        return;
    QAccessibleInterface *current = QAccessible::queryAccessibleInterface(control);
    if (dynamic_cast<Reading *>(current))
        return;
    if (current)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    QAccessible::registerAccessibleInterface(new Reading(control));
}

void GiveReadings(QWidget *form)
{
    QWidget *ind = Control(form, "ind");
    if (!ind || dynamic_cast<MarkAccessible *>(QAccessible::queryAccessibleInterface(ind)))
        return;
    for (QWidget *control : form->findChildren<QWidget *>()) {
        if (dynamic_cast<TImage *>(control))
            GiveReading<PictureAccessible>(control);
    }
    GiveReading<MessageAccessible>(Control(form, "L_ver"));
    GiveReading<TimeAccessible>(Control(form, "Shape2"));
    GiveReading<MarkAccessible>(ind);

    for (const char *name : AnswerGroup) {
        // Connected after the button's own handler, so this runs once the press has done its work.
        if (auto *button = qobject_cast<QAbstractButton *>(Control(form, name)))
            QObject::connect(button, &QAbstractButton::clicked, form,
                             [form, button] { TellOutcome(form, button); });
    }
    TellOutcome(form, nullptr);
}

// The window class has a meta-object of its own, so the factories are asked for it by its own
// name before Qt's widget factory answers for a plain QWidget. Its controls have none; they get
// their readings once the window is built, at the first pass of the event loop, which comes
// before assistive technology can be told the program is there.
QAccessibleInterface *MainWindowFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("TForm1") || !object->isWidgetType())
        return nullptr;
    auto *form = static_cast<QWidget *>(object);
    QTimer::singleShot(0, form, [form] { GiveReadings(form); });
    return new QAccessibleWidget(form, QAccessible::Window);
}

void InstallMainWindowAccessibility()
{
    QAccessible::installFactory(MainWindowFactory);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallMainWindowAccessibility)
