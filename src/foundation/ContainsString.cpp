/*
 * Emptiness is checked first, so an empty receiver rejects even an empty text.
 */
#include "foundation/ContainsString.h"

bool containsString(const QString& receiver, const QString& text)
{
    if (receiver.isEmpty())
        return false;
    if (text.isEmpty())
        return true;
    return receiver.contains(text, Qt::CaseInsensitive);
}
