/*
 * Finds the first two "#", cuts them out and records the span between them; with fewer than two
 * the text stays as given.
 */
#include "smsimport/ui/LinkedText.h"

LinkedText LinkedText::parse(const QString& marked)
{
    const qsizetype first = marked.indexOf(QLatin1Char('#'));
    const qsizetype second = first < 0 ? -1 : marked.indexOf(QLatin1Char('#'), first + 1);
    if (second < 0)
        return {marked, -1, 0};
    // E.g. "See #here# now": first 4, second 9, shown "See here now", link start 4, length 4.
    return {marked.left(first) + marked.mid(first + 1, second - first - 1) + marked.mid(second + 1), first,
            second - first - 1};
}
