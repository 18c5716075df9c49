/*
 * Fills a place, category or source from the service dictionary and builds the RepositoryObject
 * that uploads a place. Each id-copy upkeep hands this row's key and its current moId to
 * IdCopyUpdate.
 */
#include "store/entities/MyObject.h"

#include "store/entities/IdCopyUpdate.h"
#include "store/entities/User.h"
#include "store/entities/WireFormat.h"

void MyObject::setDataFromDictionary(const QVariantMap& d)
{
    moId = WireFormat::int32(d.value(QStringLiteral("id")));
    name = d.value(QStringLiteral("name")).toString();
    isHidden = WireFormat::flag(d, QStringLiteral("is_hidden"));
    // A flag missing from the dictionary keeps the value the row already holds, unlike is_hidden,
    // which is always overwritten.
    isForDuty = WireFormat::flagIfPresent(d, QStringLiteral("is_for_duty")).value_or(isForDuty);
    isAutohide = WireFormat::flagIfPresent(d, QStringLiteral("is_autohide")).value_or(isAutohide);
    const qint32 icon = WireFormat::int32(d.value(QStringLiteral("icon_id")));
    // An icon id below 1 clears both the id and the stored image. A positive one replaces only the
    // id.
    if (icon < 1) {
        iconId = 0;
        iconData = QByteArray();
    } else {
        iconId = icon; // the image stays until the new one is fetched
    }
    sort = WireFormat::int32(d.value(QStringLiteral("sort")));
    // Reset first, so nuid is set only when "rest" is present and not null, and is then read from
    // "purse_of_nuid". Otherwise the place counts as shared.
    nuid = 0;
    if (!d.value(QStringLiteral("rest")).isNull())
        nuid = User::getIntIdFromString(d.value(QStringLiteral("purse_of_nuid")).toString());
}

RepositoryObject MyObject::getRepositoryObject(std::optional<qint32> parentMoId) const
{
    RepositoryObject object;
    object.pk_budget_object = moId;
    object.parent_id = parentMoId.value_or(0);
    object.object_name = name;
    // A shared place, with nuid 0, uploads as the text "0".
    object.purse_of_nuid = QString::number(nuid);
    object.is_hidden = WireFormat::flagText(isHidden);
    object.is_for_duty = WireFormat::flagText(isForDuty);
    object.is_autohide = WireFormat::flagText(isAutohide);
    object.sort = sort;
    return object;
}

// Rewrites accountId in every record whose account points at this row.
StoreStatus MyObject::updateRecordsAccountId(SqliteConnection& connection) const
{
    return IdCopyUpdate::apply(connection, IdCopyUpdate::Copy::recordAccountId, pk, moId);
}

StoreStatus MyObject::updateRecordsObjectId(SqliteConnection& connection) const
{
    return IdCopyUpdate::apply(connection, IdCopyUpdate::Copy::recordObjectId, pk, moId);
}

StoreStatus MyObject::updateBalanceForRepositRepId(SqliteConnection& connection) const
{
    return IdCopyUpdate::apply(connection, IdCopyUpdate::Copy::balanceRepositoryId, pk, moId);
}
