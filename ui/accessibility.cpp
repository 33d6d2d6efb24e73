// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader reads of the main window beyond the names its definition gives: what the
// pictures on show say, the answer indicator's mark, the stopwatch's time; and what it says after
// each press in the answer group. Each is read from what the window shows when it is asked for,
// or once the press has done its work, so it follows the handlers without them knowing.

#include "tasktexts.h"

#include "toolkit/extctrls.h"
#include "toolkit/forms.h"
#include "toolkit/platform/announce.h"
#include "toolkit/stdctrls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {

const char *const AnswerButtons[] = {"k1", "k2", "k3", "k4"};
// The answer group and its buttons, which describe the task on show: one of them has the focus
// while the pupil works on it.
const char *const AnswerGroup[] = {"GB1", "k1", "k2", "k3", "k4", "Btn_zd", "Btn_2"};

QWidget *Control(const QWidget *form, const QString &name)
{
    return form->findChild<QWidget *>(name);
}

QWidget *Control(const QWidget *form, const char *name)
{
    return Control(form, QLatin1String(name));
}

bool Named(const QObject *object, const char *name)
{
    return object->objectName() == QLatin1String(name);
}

bool InAnswerGroup(const QObject *object)
{
    for (const char *name : AnswerGroup) {
        if (Named(object, name))
            return true;
    }
    return false;
}

// The number n of the holder prefix + n (first <= n <= last) whose picture image shows, or -1.
// Showing a picture shares the holder's graphic, so the graphic tells the holder.
int HolderShown(const QWidget *image, const char *prefix, int first, int last)
{
    const auto *shown = qobject_cast<const TImage *>(image);
    const TGraphicPtr graphic = shown ? shown->Picture()->Graphic() : nullptr;
    if (!graphic)
        return -1;
    for (int n = first; n <= last; ++n) {
        const QString name = QLatin1String(prefix) + QString::number(n);
        const auto *holder = qobject_cast<const TImage *>(Control(image->window(), name));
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
    const auto *label = qobject_cast<const TLabel *>(Control(form, name));
    return label ? label->Caption().trimmed() : QString();
}

// The task on show: its heading, its question and its answers.
QString TaskReading(const QWidget *form)
{
    const TaskText task = TaskTextOf(TaskShown(Control(form, "Img_zad")));
    if (task.question.isEmpty())
        return LabelText(form, "Lbl_zad");
    return LabelText(form, "Lbl_zad") + QStringLiteral(". ") + task.question + QLatin1Char(' ') +
           AnswersReading(task);
}

bool IsAnswerButton(const QObject *object)
{
    for (const char *name : AnswerButtons) {
        if (Named(object, name))
            return true;
    }
    return false;
}

// What a screen reader says once a press in the answer group has done its work. An answer press
// says the mark it left, also a press that changed nothing, so that the pupil hears the press
// was taken; "далее" says why it refused, or the new task; "повторить" that the set begins again.
QString PressOutcome(const QWidget *form, const QObject *pressed)
{
    if (IsAnswerButton(pressed)) {
        const QString mark = MarkReading(form);
        const TControl *again = AsControl(Control(form, "Btn_2"));
        if (again && again->Enabled())
            return mark + QStringLiteral(". Все задания выполнены");
        return mark;
    }
    if (Named(pressed, "Btn_zd")) {
        const QString message = LabelText(form, "L_ver");
        return message.isEmpty() ? TaskReading(form) : message;
    }
    return QStringLiteral("Задания сначала. ") + TaskReading(form);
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

// The readings decide by the control's name each time they are asked, not once when they are
// made: Qt may make a control's reading before its window definition has named it.

// A picture: a task picture reads its question, with its answers as description; a digit glyph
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

// A label reads its caption; the message label says when there is none.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(QWidget *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (Named(widget(), "L_ver")) {
            const QString message = LabelText(widget()->window(), "L_ver");
            return message.isEmpty() ? QStringLiteral("Сообщения нет") : message;
        }
        // Qt's own reading of a widget without a name would read the box it stands in.
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? static_cast<const TLabel *>(widget())->Caption() : name;
    }
};

// The panel of the window is the answer indicator: it reads its mark.
class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(QWidget *panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const QString mark = Named(widget(), "ind") ? MarkReading(widget()->window()) : QString();
        if (t == QAccessible::Name && !mark.isEmpty())
            return mark;
        return QAccessibleWidget::text(t);
    }
};

// A shape is part of what it frames; the stopwatch's display panel reads the six digit images as
// one time: in words as its name, as the display shows it as its value.
class ShapeAccessible : public QAccessibleWidget
{
public:
    explicit ShapeAccessible(QWidget *shape) : QAccessibleWidget(shape, QAccessible::Client) {}

    QAccessible::Role role() const override
    {
        return isTime() ? QAccessible::StaticText : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isTime())
            return QAccessibleWidget::text(t);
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

private:
    bool isTime() const { return Named(widget(), "Shape2"); }
};

// The controls of the answer group describe the task on show, never the outcome of a press: a
// mouse press gives a button the focus before the press has done its work, and a reader would
// read the last outcome as if it were this one's.
QString GroupText(const QWidget *control, QAccessible::Text t, const QString &caption,
                  const QString &otherwise)
{
    if (t == QAccessible::Description && InAnswerGroup(control))
        return TaskReading(control->window());
    if (t == QAccessible::Name && control->accessibleName().isEmpty())
        return caption;
    return otherwise;
}

class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QWidget *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        return GroupText(widget(), t, button()->text(), QAccessibleWidget::text(t));
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && button()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

class GroupBoxAccessible : public QAccessibleWidget
{
public:
    explicit GroupBoxAccessible(QWidget *box) : QAccessibleWidget(box, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        return GroupText(widget(), t, static_cast<const TGroupBox *>(widget())->Caption(),
                         QAccessibleWidget::text(t));
    }
};

class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget *form) : QAccessibleWidget(form, QAccessible::Window) {}
};

template <class Reading> QAccessibleInterface *Make(QWidget *widget)
{
    return new Reading(widget);
}

// Qt asks the factories for a control by each class name of its meta-object in turn, its own
// first, so the toolkit's classes are answered here before Qt's widget factory answers for the Qt
// widgets they are made of. The answer for a class name is the reading of the nearest class of
// the control's that has one, found at the first question: for each name no factory answers, Qt
// would look through the description of every plugin built into the program.
const struct
{
    const char *className;
    QAccessibleInterface *(*make)(QWidget *);
} Readings[] = {
    {"TForm", Make<WindowAccessible>},       {"TImage", Make<PictureAccessible>},
    {"TLabel", Make<LabelAccessible>},       {"TPanel", Make<PanelAccessible>},
    {"TShape", Make<ShapeAccessible>},       {"TButton", Make<ButtonAccessible>},
    {"TGroupBox", Make<GroupBoxAccessible>},
};

QAccessibleInterface *ReadingFactory(const QString &, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        for (const auto &reading : Readings) {
            if (qstrcmp(meta->className(), reading.className) == 0)
                return reading.make(static_cast<QWidget *>(object));
        }
    }
    return nullptr;
}

// Each press of the answer group's buttons is told once it has done its work: connected after
// the button's own handler, as the window is read from its definition, whether or not assistive
// technology has asked for anything yet. A press from code (the restart pressing "сброс") is no
// press of the pupil's and is not told.
void TellPresses(TForm *form)
{
    for (const char *name : AnswerGroup) {
        auto *button = qobject_cast<QAbstractButton *>(Control(form, name));
        if (!button)
            continue;
        QObject::connect(button, &QAbstractButton::clicked, form,
                         [form, button] { Announce(form, PressOutcome(form, button)); });
    }
}

void InstallReadings()
{
    QAccessible::installFactory(ReadingFactory);
    TForm::AddLoadedHook(TellPresses);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallReadings)
