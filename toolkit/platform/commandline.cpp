// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandline.h"

#include "platform.h"

#include <QSet>
#include <QtGui/qtguiglobal.h>
#include <QtWidgets/qtwidgetsglobal.h>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// Works out which arguments Qt will take by running passes over a shrinking list. The constructor
// copies argv into numbered arguments, and each pass moves the options it recognises into options_
// and leaves the rest, in order, for the next. The first pass may replace windowSystems_, which
// settles the rules of the second. The indexes kept with each option let Remove cut those places
// out of argv, so it must be given the argc and argv the object was built from, not yet shortened.
struct Argument
{
    int index;
    QByteArray text;
};

using Option = CommandLine::Option;

// Qt's passes, as Qt's application classes read the command line, with the options of the
// features this Qt was built with. The window system's own options and other names come from the
// platform.
constexpr OptionRule choosingOptions[] = {
    {"-platformpluginpath", OptionValue::Next}, {"-platform", OptionValue::Next},
    {"-platformtheme", OptionValue::Next},      {"-qwindowgeometry", OptionValue::Next},
    {"-qwindowtitle", OptionValue::Next},       {"-qwindowicon", OptionValue::Next},
};
// A name listed twice takes both spellings, "-qmljsdebugger=x" and "-qmljsdebugger x"; no argument
// matches both rules, so their order does not matter.
constexpr OptionRule coreOptions[] = {
    {"-qmljsdebugger", OptionValue::Attached},
    {"-qmljsdebugger", OptionValue::NextIfAny},
};
constexpr OptionRule guiOptions[] = {
    {"-plugin", OptionValue::Next},       {"-reverse", OptionValue::Flag},
#if QT_CONFIG(sessionmanager)
    {"-session", OptionValue::NextIfAny},
#endif
    {"-testability", OptionValue::Flag},  {"-style", OptionValue::Attached},
    {"-style", OptionValue::NextIfAny},
};
constexpr OptionRule widgetsOptions[] = {
    {"-qdevel", OptionValue::Flag},          {"-qdebug", OptionValue::Flag},
#if QT_CONFIG(style_stylesheet)
    {"-stylesheet", OptionValue::NextIfAny}, {"-stylesheet", OptionValue::Attached},
#endif
    {"-widgetcount", OptionValue::Flag},
};

// How many of the arguments left, from at on, the option of rule takes there with its value: 0
// where that argument is not that option.
int taken(const OptionRule &rule, const QList<Argument> &left, qsizetype at,
          std::optional<QByteArray> &value)
{
    QByteArray text = left[at].text;
    if (!text.startsWith('-'))
        return 0;
    // Only one dash is dropped: "--style" is compared as "-style", and a bare "--" becomes "-",
    // which none of the tables above names.
    if (text.startsWith("--"))
        text.remove(0, 1);
    const bool named = text == rule.name;
    const bool followed = at + 1 < left.size();
    switch (rule.value) {
    case OptionValue::Flag:
        return named ? 1 : 0;
    case OptionValue::Next:
        if (!named)
            return 0;
        // Still taken, with no value set: Has finds such an option, while Value passes over it.
        if (!followed)
            return 1;
        value = left[at + 1].text;
        return 2;
    case OptionValue::NextIfAny:
        if (!named || !followed)
            return 0;
        value = left[at + 1].text;
        return 2;
    case OptionValue::Attached: {
        const QByteArray prefix = QByteArray(rule.name) + '=';
        // "-style=fusion" gives "fusion"; "-style=" gives a value that is set but empty.
        if (!text.startsWith(prefix))
            return 0;
        value = text.mid(prefix.size());
        return 1;
    }
    }
    return 0;
}

// One pass of Qt's over the arguments left: its options go from left to read. The options a
// pass knows may change as it reads (-platform changes the window system's other names), so
// they are asked for at every argument.
void readPass(QList<Argument> &left, QList<Option> &read,
              const std::function<QList<OptionRule>()> &rules,
              const std::function<void(const Option &)> &onRead = {})
{
    QList<Argument> kept;
    for (qsizetype at = 0; at < left.size();) {
        int count = 0;
        // The list returned here lives until the loop ends, so onRead may change what the next
        // call returns without disturbing this one.
        for (const OptionRule &rule : rules()) {
            std::optional<QByteArray> value;
            count = taken(rule, left, at, value);
            if (count == 0)
                continue;
            Option option{rule.alias ? rule.alias : rule.name, value, {}};
            for (int i = 0; i < count; ++i)
                option.arguments.append(left[at + i].index);
            read.append(option);
            if (onRead)
                onRead(option);
            break;
        }
        // Stepping over the whole count keeps a value from being read as an option: in "-platform
        // -reverse" the second argument is gone before the pass that knows "-reverse".
        if (count == 0)
            kept.append(left[at++]);
        else
            at += count;
    }
    left = kept;
}

template <std::size_t N> QList<OptionRule> listOf(const OptionRule (&rules)[N])
{
    return QList<OptionRule>(std::begin(rules), std::end(rules));
}

} // namespace

CommandLine::CommandLine(int argc, const char *const *argv, const QByteArray &windowSystems)
    : windowSystems_(windowSystems)
{
    QList<Argument> left;
    for (int i = 1; i < argc; ++i) {
        // A null entry is skipped but still uses up its index, so the indexes stay true to argv.
        if (argv[i])
            left.append({i, QByteArray(argv[i])});
    }
    readPass(
        left, options_,
        [this] {
            return listOf(choosingOptions) +
                   Platform::WindowSystemOptions(windowSystems_, WindowSystemPass::Choice);
        },
        [this](const Option &option) {
            if (option.name == "-platform" && option.value)
                windowSystems_ = *option.value;
        });
    // Asked for only now, when the first pass has settled windowSystems_; nothing changes it
    // during the later passes, so one list serves them.
    const QList<OptionRule> own =
        Platform::WindowSystemOptions(windowSystems_, WindowSystemPass::Start);
    readPass(left, options_, [&own] { return own; });
    readPass(left, options_, [] { return listOf(coreOptions); });
    readPass(left, options_, [] { return listOf(guiOptions); });
    readPass(left, options_, [] { return listOf(widgetsOptions); });
}

std::optional<QByteArray> CommandLine::Value(const char *name) const
{
    // Searched from the back for the last value given; an option without one does not hide an
    // earlier value.
    for (auto option = options_.crbegin(); option != options_.crend(); ++option) {
        if (option->name == name && option->value)
            return option->value;
    }
    return std::nullopt;
}

bool CommandLine::Has(const char *name) const
{
    return std::any_of(options_.begin(), options_.end(),
                       [name](const Option &option) { return option.name == name; });
}

void CommandLine::Remove(std::initializer_list<const char *> names, int &argc, char **argv) const
{
    QSet<int> out;
    for (const Option &option : options_) {
        for (const char *name : names) {
            if (option.name == name) {
                for (const int index : option.arguments)
                    out.insert(index);
            }
        }
    }
    // The program's name stays in place. With "-style" removed, {app, -style, x, file} drops
    // indexes 1 and 2, moves file to 1 and leaves argc at 2.
    int kept = argc > 0 ? 1 : 0;
    for (int i = kept; i < argc; ++i) {
        if (!out.contains(i))
            argv[kept++] = argv[i];
    }
    // Keeps the list ended by a null pointer; when nothing was removed, argv is not written past
    // its arguments.
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
}
