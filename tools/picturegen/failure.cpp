#include "failure.h"

#include <cstdio>
#include <cstdlib>

void fail(const QString &message)
{
    std::fprintf(stderr, "picturegen: %s\n", qPrintable(message));
    std::exit(EXIT_FAILURE);
}
