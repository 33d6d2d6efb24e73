#include "windowoptions.h"

#include <cstring>

namespace {

// As Qt reads them: each also with two dashes, and those that take a value with it in the next
// argument; the look also as "-style=NAME" and "-stylesheet=FILE".
struct Option
{
    const char *name;
    bool takesValue;
};

constexpr Option ignored[] = {
    {"-qwindowtitle", true}, {"-title", true},       {"-qwindowgeometry", true},
    {"-geometry", true},     {"-qwindowicon", true}, {"-icon", true},
    {"-style", true},        {"-stylesheet", true},  {"-reverse", false},
};

// How many arguments from argv[i] on make an ignored option with its value: 0 for an argument
// left to Qt, or to nobody.
int ignoredLength(int i, int argc, char **argv)
{
    const char *arg = argv[i];
    if (!arg || arg[0] != '-')
        return 0;
    if (arg[1] == '-')
        ++arg;
    for (const Option &option : ignored) {
        const std::size_t length = std::strlen(option.name);
        if (std::strncmp(arg, option.name, length) != 0)
            continue;
        if (arg[length] == '\0')
            return option.takesValue && i + 1 < argc ? 2 : 1;
        if (arg[length] == '=' && option.takesValue)
            return 1;
    }
    return 0;
}

} // namespace

WindowOptions::WindowOptions(int &argc, char **argv)
{
    int kept = argc > 0 ? 1 : 0;
    for (int i = kept; i < argc;) {
        if (const int length = ignoredLength(i, argc, argv)) {
            i += length;
            continue;
        }
        argv[kept++] = argv[i++];
    }
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
}
