/*
 * Fills a Tags from a service dictionary; each flag is false only for the text "f" and true when
 * its key is absent.
 */
#include "store/entities/Tags.h"

#include "store/entities/WireFormat.h"

void Tags::setDataFromDictionary(const QVariantMap& d)
{
    name = d.value(QStringLiteral("name")).toString();
    moId = WireFormat::int32(d.value(QStringLiteral("id")));
    sort = WireFormat::int32(d.value(QStringLiteral("sort")));
    isHidden = WireFormat::flag(d, QStringLiteral("is_hidden"));
    isFamily = WireFormat::flag(d, QStringLiteral("is_family"));
}
