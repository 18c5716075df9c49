/*
 * Keeps the closed ids as a variant list under one key, and changes it only through the defaults'
 * update with a function of the stored value.
 */
#include "entry/kit/ClosedCategories.h"

#include "platform/UserDefaults.h"

#include <QVariantList>

namespace {
const QString key = QStringLiteral("closedCategories");
} // namespace

ClosedCategories::ClosedCategories(UserDefaults& defaults)
    : defaults_(defaults)
{
}

bool ClosedCategories::exists() const
{
    return defaults_.contains(key);
}

QList<qint32> ClosedCategories::ids() const
{
    QList<qint32> all;
    for (const QVariant& id : defaults_.value(key).toList())
        all << id.toInt();
    return all;
}

void ClosedCategories::add(qint32 id)
{
    defaults_.update(key, [id](const QVariant& stored) {
        QVariantList list = stored.toList();
        // add does not check for duplicates; remove drops every copy, so one remove still opens an
        // id that was added twice.
        list << id;
        return QVariant(list);
    });
}

void ClosedCategories::remove(qint32 id)
{
    defaults_.update(key, [id](const QVariant& stored) {
        // A missing key stays missing, keeping the difference that exists() reports.
        if (!stored.isValid())
            return stored;
        QVariantList list = stored.toList();
        list.removeIf([id](const QVariant& v) { return v.toInt() == id; });
        return QVariant(list);
    });
}
