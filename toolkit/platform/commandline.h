// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>

#include <initializer_list>
#include <optional>

// How Qt takes an option's value.
enum class OptionValue {
    // None: the option is a switch, as "-reverse".
    Flag,
    // The next argument, whatever it looks like; the option at the end has none.
    Next,
    // The next argument; the option at the end is no option, and stays as a plain argument.
    NextIfAny,
    // After "=" in the same argument: "-style=fusion".
    Attached,
};

// One of Qt's options, as written with one dash; alias names the option it is another name of.
struct OptionRule
{
    const char *name;
    OptionValue value;
    const char *alias = nullptr;
};

// The moments at which Qt reads the options that belong to a window system: as it chooses the
// window system, and as the window system starts.
enum class WindowSystemPass { Choice, Start };

// Qt's options on a command line, read once before the application object exists, as Qt will
// read them as it makes it. Qt reads them in passes, each over what the one before left: those
// that choose the window system and set the first window (-platform, -platformpluginpath,
// -platformtheme, -qwindowgeometry, -qwindowtitle, -qwindowicon, and the window system's other
// names for the last three), the window system's own, Qt Core's (-qmljsdebugger), Qt GUI's
// (-plugin, -reverse, -session, -testability, -style) and Qt Widgets' (-stylesheet, -widgetcount,
// -qdevel, -qdebug). Each option is taken also with two dashes, and its value is whatever the
// next argument is: on X11 "-name -display :5" names the window "-display". "--" ends nothing.
class CommandLine
{
public:
    struct Option
    {
        // As Qt knows it: one dash, and the name an alias stands for.
        QByteArray name;
        std::optional<QByteArray> value;
        // The places in argv the option and its value take.
        QList<int> arguments;
    };

    // windowSystems: the window systems Qt is to try, in order, as QT_QPA_PLATFORM names them,
    // before the command line has its say.
    CommandLine(int argc, const char *const *argv, const QByteArray &windowSystems);

    // Every option Qt reads, in the order of its passes.
    const QList<Option> &Options() const { return options_; }
    // The value Qt takes for an option: the last one given.
    std::optional<QByteArray> Value(const char *name) const;
    bool Has(const char *name) const;
    // The window systems Qt tries: those -platform names, else those given.
    const QByteArray &WindowSystems() const { return windowSystems_; }

    // Takes the options of these names out of argc and argv, with their values. What is left
    // reads to Qt as before, less those.
    void Remove(std::initializer_list<const char *> names, int &argc, char **argv) const;

private:
    QList<Option> options_;
    QByteArray windowSystems_;
};
