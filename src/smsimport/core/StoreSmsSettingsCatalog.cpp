/*
 * Answers the SMS settings' questions about the current family's places, categories and sources by
 * reading that family's objects of one type from the store manager and dropping hidden ones. Each
 * question runs its read synchronously on the manager's context queue when there is one, so the
 * answer is complete when the call returns. whenAnswering is the only asynchronous path: it lets a
 * caller batch questions onto that queue. Categories and sources also offer a default pick, the
 * first visible object in primary key order.
 */
#include "smsimport/core/StoreSmsSettingsCatalog.h"

#include "platform/DispatchQueue.h"
#include "store/engine/CoreDataManage.h"

namespace {

// anyVisible never picks an object whose moId equals this value.
constexpr qint64 debtCategory = -1;

} // namespace

// Runs the questions at once when there is no queue or the caller is already on it; otherwise
// posts them and returns before they run.
void StoreSmsSettingsCatalog::whenAnswering(std::function<void()> questions) const
{
    DispatchQueue* queue = manager_.contextQueue();
    if (queue && !queue->isCurrent())
        queue->async(std::move(questions));
    else
        questions();
}

std::vector<MyObject> StoreSmsSettingsCatalog::objects(qint32 type,
                                                       const std::function<bool(const MyObject&)>& keep) const
{
    // Filled by the lambda through its reference capture; the read finishes before the return, so
    // the vector is complete.
    std::vector<MyObject> kept;
    const auto read = [&] {
        auto family = manager_.currentFamily();
        // No current family leaves the result empty instead of failing.
        if (!family || !family.value())
            return;
        // Objects whose type row belongs to the family and carries the asked moId, ordered by
        // primary key so that "first" is the same on every call.
        auto rows = manager_.getEntities<MyObject>(
            "WHERE \"objectType\" IN (SELECT \"pk\" FROM \"ObjectType\" WHERE \"family\" = ?1 AND \"moId\" = ?2) "
            "ORDER BY \"pk\"",
            {family.value()->pk, type});
        if (!rows || !rows.value())
            return;
        for (const MyObject& row : *rows.value()) {
            // Hidden objects are dropped before the caller's filter sees them.
            if (!row.isHidden && keep(row))
                kept.push_back(row);
        }
    };
    if (DispatchQueue* queue = manager_.contextQueue())
        queue->sync(read);
    else
        read();
    return kept;
}

bool StoreSmsSettingsCatalog::isVisible(qint32 type, qint64 id) const
{
    return !objects(type, [&](const MyObject& row) { return row.moId == id; }).empty();
}

std::optional<qint64> StoreSmsSettingsCatalog::anyVisible(qint32 type) const
{
    // First visible object in primary key order other than the debtCategory one; e.g. moIds -1, 7,
    // 3 in that order give 7.
    const auto rows = objects(type, [](const MyObject& row) { return row.moId != debtCategory; });
    if (rows.empty())
        return std::nullopt;
    return rows.front().moId;
}

bool StoreSmsSettingsCatalog::isVisiblePlace(qint64 id) const
{
    return isVisible(ObjectType::repository, id);
}

QList<qint64> StoreSmsSettingsCatalog::visiblePlaces() const
{
    QList<qint64> ids;
    // Places marked isForDuty are left out of this list, though isVisiblePlace still accepts them.
    for (const MyObject& place : objects(ObjectType::repository, [](const MyObject& row) { return !row.isForDuty; }))
        ids.append(place.moId);
    return ids;
}

bool StoreSmsSettingsCatalog::isVisibleCategory(qint64 id) const
{
    return isVisible(ObjectType::category, id);
}

std::optional<qint64> StoreSmsSettingsCatalog::anyVisibleCategory() const
{
    return anyVisible(ObjectType::category);
}

bool StoreSmsSettingsCatalog::isVisibleSource(qint64 id) const
{
    return isVisible(ObjectType::source, id);
}

std::optional<qint64> StoreSmsSettingsCatalog::anyVisibleSource() const
{
    return anyVisible(ObjectType::source);
}
