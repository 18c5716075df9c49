#include "entry/kit/calculator/CPrintf.h"

#include <algorithm>
#include <cstdio>

QString CPrintf::format(const char* format, double value)
{
    // "%lf" of the largest double is 316 characters; the calculator's values stay below it.
    char text[400];
    const int length = std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text, length < 0 ? 0 : std::min(length, int(sizeof text) - 1));
}
