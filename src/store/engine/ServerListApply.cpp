#include "store/engine/ServerListApply.h"

#include "platform/NamedLock.h"
#include "store/common/WaitingRecords.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/RecordImport.h"
#include "store/engine/ServerListReport.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/StoreTry.h"

#include <vector>

namespace {

const QString idKey = QStringLiteral("id");

// The family the list names, reported when the list cannot be applied for want of one.
std::optional<qint32> listFamily(const QVariantList& list, const QString& key, ServerListReport& report)
{
    const auto family = ServerListApply::checkIdentityDataListCheckKey(list, key);
    if (!family && !list.isEmpty())
        report.skip(QStringLiteral("the items do not name one family under \"%1\"; the list is dropped").arg(key));
    return family;
}

// Applies, saves, and reports what was skipped, whatever the outcome.
StoreStatus finish(CoreDataManage& manager, ServerListReport& report, const StoreStatus& applied)
{
    report.send();
    return manager.saveOrUndo(applied);
}

// For each usable item: the row with its id (found or made by `rowById`), filled from the item,
// given its owners by `attach` and written.
template <class RowById, class Attach>
StoreStatus writeItems(CoreDataManage& manager, const QVariantList& list, ServerListReport& report, RowById rowById,
                       Attach attach)
{
    for (const QVariant& item : list) {
        const auto map = report.usableItem(item);
        if (!map)
            continue;
        LW_TRY_ASSIGN(row, rowById(WireFormat::int32(map->value(idKey))));
        row.setDataFromDictionary(*map);
        LW_TRY(attach(row, *map));
        LW_TRY(manager.update(row));
    }
    return {};
}

// The family the list names (under `key`), joined by the current user; nothing when the list
// names none or there is no user.
StoreResult<std::optional<Family>> namedFamily(CoreDataManage& manager, const QVariantList& list, const QString& key,
                                               ServerListReport& report)
{
    const auto familyId = listFamily(list, key, report);
    if (!familyId)
        return std::optional<Family>();
    return manager.familyByID(*familyId);
}

// Records imported before this place or currency was here are attached to it now, and move
// their saved balances then.
template <class Row>
StoreStatus attachWaitingRecords(CoreDataManage& manager, const Row& row, const EngineBalanceScope& scope)
{
    return manager.perform([&](SqliteConnection& c) -> StoreStatus {
        LW_TRY(WaitingRecords::attach(c, row, scope));
        return {};
    });
}

} // namespace

std::optional<qint32> ServerListApply::checkIdentityDataListCheckKey(const QVariantList& list, const QString& key)
{
    // Items that are no dictionaries name nothing; they are skipped (and reported) as items.
    QVariantList items = list;
    items.removeIf([](const QVariant& item) { return item.typeId() != QMetaType::QVariantMap; });
    if (items.isEmpty())
        return std::nullopt;
    const QVariant first = items.front().toMap().value(key);
    const QString text = first.toString();
    for (const QVariant& item : items) {
        if (item.toMap().value(key).toString() != text)
            return std::nullopt;
    }
    // A list without a family id names no family (the service always sends one).
    if (!ServerListReport::isIntegerText(first))
        return std::nullopt;
    return WireFormat::int32(first);
}

StoreStatus ServerListApply::setObjectList(const QVariantList& list, qint32 type, bool withParents,
                                           ServerListReport& report, const RowWritten& written)
{
    const auto familyId = listFamily(list, QStringLiteral("budget_family_id"), report);
    if (!familyId)
        return {};
    LW_TRY_ASSIGN(objectType, manager_.objectTypeByTypeFamilyID(type, *familyId));
    if (!objectType)
        return {};
    std::vector<std::pair<qint64, qint32>> rows; // each row's key with the parent id of its item
    LW_TRY(writeItems(
        manager_, list, report, [&](qint32 id) { return manager_.myObjectByID(id); },
        [&](MyObject& row, const QVariantMap& item) {
            row.objectType = objectType->pk;
            rows.emplace_back(row.pk, WireFormat::int32(item.value(QStringLiteral("parent_id"))));
            return written ? written(row) : StoreStatus{};
        }));
    if (!withParents)
        return {};
    // After all items, so a parent may come later in the same list.
    for (auto& [key, parentId] : rows) {
        LW_TRY_ASSIGN(current, manager_.getEntity<MyObject>("WHERE \"pk\" = ?1", {key}));
        if (!current)
            continue;
        RowRef parent;
        if (parentId != -1) {
            LW_TRY_ASSIGN(present, manager_.getEntity<MyObject>("WHERE \"pk\" = ?1", {current->parent.value_or(0)}));
            if (present && present->moId == parentId)
                continue; // already right: no lookup
            LW_TRY_ASSIGN(found, manager_.existentMyObjectByID(parentId));
            if (found)
                parent = found->pk;
        }
        current->parent = parent;
        LW_TRY(manager_.update(*current));
    }
    return {};
}

StoreStatus ServerListApply::setSourceList(const QVariantList& list)
{
    ServerListReport report(QStringLiteral("sources"));
    return finish(manager_, report, setObjectList(list, ObjectType::source, true, report));
}

StoreStatus ServerListApply::setPlaceList(const QVariantList& list)
{
    ServerListReport report(QStringLiteral("places"));
    // Held from before the first write: a place may give waiting records their balances.
    NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
    const auto apply = [&]() -> StoreStatus {
        LW_TRY_ASSIGN(scope, RecordImport(manager_).balanceScope());
        return setObjectList(list, ObjectType::repository, false, report,
                             [&](const MyObject& place) { return attachWaitingRecords(manager_, place, scope); });
    };
    return finish(manager_, report, apply());
}

StoreStatus ServerListApply::setCategoryList(const QVariantList& list)
{
    ServerListReport report(QStringLiteral("categories"));
    return finish(manager_, report, setObjectList(list, ObjectType::category, true, report));
}

StoreStatus ServerListApply::setCurrencyList(const QVariantList& list)
{
    ServerListReport report(QStringLiteral("currencies"));
    // Held from before the first write: a currency may give waiting records their balances.
    NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
    const auto apply = [&]() -> StoreStatus {
        LW_TRY_ASSIGN(family, namedFamily(manager_, list, QStringLiteral("family_id"), report));
        if (!family)
            return {};
        LW_TRY_ASSIGN(scope, RecordImport(manager_).balanceScope());
        return writeItems(
            manager_, list, report, [&](qint32 id) { return manager_.currencyByID(id); },
            [&](Currency& row, const QVariantMap&) {
                row.family = family->pk;
                return attachWaitingRecords(manager_, row, scope);
            });
    };
    return finish(manager_, report, apply());
}

StoreStatus ServerListApply::setTagList(const QVariantList& list)
{
    ServerListReport report(QStringLiteral("tags"));
    const auto apply = [&]() -> StoreStatus {
        LW_TRY_ASSIGN(family, namedFamily(manager_, list, QStringLiteral("family_id"), report));
        if (!family)
            return {};
        return writeItems(
            manager_, list, report, [&](qint32 id) { return manager_.tagByID(id); },
            [&](Tags& row, const QVariantMap&) {
                row.users = manager_.userObjectID();
                row.family = family->pk;
                return StoreStatus{};
            });
    };
    return finish(manager_, report, apply());
}

StoreStatus ServerListApply::setOrderList(const QVariantList& list)
{
    ServerListReport report(QStringLiteral("orders"));
    const auto apply = [&]() -> StoreStatus {
        LW_TRY_ASSIGN(family, manager_.currentFamily());
        if (!family)
            return {};
        return writeItems(
            manager_, list, report, [&](qint32 id) { return manager_.purchaseGroupByID(id); },
            [&](PurchaseGroup& row, const QVariantMap&) {
                row.family = family->pk;
                return StoreStatus{};
            });
    };
    return finish(manager_, report, apply());
}

StoreStatus ServerListApply::setAccumList(const QVariantList& list)
{
    ServerListReport report(QStringLiteral("accums"));
    const auto apply = [&]() -> StoreStatus {
        if (!listFamily(list, QStringLiteral("family_id"), report))
            return {};
        return writeItems(
            manager_, list, report, [&](qint32 id) { return manager_.purchaseByID(id); },
            [&](Purchase& row, const QVariantMap& item) -> StoreStatus {
                // The group is made when the store does not hold it yet.
                LW_TRY_ASSIGN(group,
                              manager_.purchaseGroupByID(WireFormat::int32(item.value(QStringLiteral("order_id")))));
                const qint32 currencyId = WireFormat::int32(item.value(QStringLiteral("sum_currency_id")));
                if (currencyId != 0) {
                    LW_TRY_ASSIGN(currency, manager_.existentCurrencyByID(currencyId));
                    if (currency)
                        row.currency = currency->pk;
                }
                row.group = group.pk;
                row.orderId = group.moId;
                return {};
            });
    };
    return finish(manager_, report, apply());
}
