/*
 * Writes an id as "1" plus at least twelve zero-padded digits, and reads it back.
 */
#include "foundation/UserIdent.h"

#include "foundation/NumericText.h"

QString UserIdent::stringFromId(qint64 userId)
{
    return QString::asprintf("1%012lld", static_cast<long long>(userId));
}

qint64 UserIdent::idFromString(const QString& identString)
{
    if (identString.isEmpty())
        return 0;
    // mid(1) drops the first character without checking what it is.
    return NumericText::longLongValue(QStringView(identString).mid(1));
}
