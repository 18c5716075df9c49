/*
 * Totals how many objects a run added, updated and deleted across the server's and the client's
 * change sets, as three numbers under "add", "upd" and "del". getCommonChanges first reads every
 * stored record the change sets name in one batch. It then adds one per object of most kinds, and
 * a weight from recordWeight per record. The call counter lets only the first call after reset
 * change the summary; reset clears both the summary and the counter for the next run.
 */
#include "sync/engine/ChangeSummary.h"

#include "store/engine/CoreDataManage.h"
#include "store/entities/RecordLinks.h"
#include "sync/protocol/ChangeList.h"

namespace {

// The three change-list arrays read for every kind; each is also a key of the summary map.
const QStringList operations{QStringLiteral("add"), QStringLiteral("upd"), QStringLiteral("del")};

// "categories" and "sources" never occur in a change set; the order is the summary's own.
const QStringList summaryKinds{QStringLiteral("orders"),     QStringLiteral("accums"),  QStringLiteral("places"),
                               QStringLiteral("categories"), QStringLiteral("sources"), QStringLiteral("tags"),
                               QStringLiteral("currencies"), QStringLiteral("wastes"),  QStringLiteral("incomes"),
                               QStringLiteral("records")};

} // namespace

double ChangeSummary::recordWeight(CoreDataManage& manager, const QString& id, const QHash<qint32, Record>& records,
                                   const QSet<qint32>& deletedPairRecordIds) const
{
    bool numeric = false;
    // A non-numeric id turns into 0 with `numeric` false, and is never counted as a deleted pair
    // record.
    const qint32 recordId = id.toInt(&numeric);
    const auto record = records.constFind(recordId);
    if (record != records.constEnd() && (record->operationType == 4 || record->operationType == 5)) {
        // One matching link is enough, so the query stops at the first row; the record's pk is
        // matched on either side of the link.
        auto link = manager.getEntity<RecordLinks>("WHERE \"record1\" = ?1 OR \"record2\" = ?1 LIMIT 1", {record->pk});
        // A failed read or a missing link falls through to the deleted-set check.
        if (link && link.value())
            return 0.5;
    }
    return numeric && deletedPairRecordIds.contains(recordId) ? 0.0 : 1.0;
}

void ChangeSummary::getCommonChanges(const ChangeList& changeList, CoreDataManage& manager,
                                     const QSet<qint32>& deletedPairRecordIds)
{
    // The counter rises on every call and returns at once from the second call on. For example,
    // the first call makes it 1 and counts; the second makes it 2 and leaves the summary as it is,
    // until reset sets it back to 0.
    if (++dictLastChangeCount_ > 1)
        return;
    const QString records = QStringLiteral("records");
    const QStringList modes{ChangeList::serverMode, ChangeList::clientMode};
    // Record ids from both modes and all three operations are gathered so the stored records are
    // read in a single query.
    QList<qint32> recordIds;
    for (const QString& mode : modes) {
        for (const QString& operation : operations) {
            for (const QString& id : changeList.ids(mode, records, operation))
                recordIds.append(id.toInt());
        }
    }
    // A record that cannot be read counts as one that is not stored.
    auto read = manager.existentRecordsByIDs(recordIds);
    const QHash<qint32, Record> stored = read ? std::move(read).value() : QHash<qint32, Record>();
    // Starts from an existing summary if there is one, else from three zeros.
    QVariantMap summary = dictLastChange_.value_or(
        QVariantMap{{QStringLiteral("add"), 0.0}, {QStringLiteral("upd"), 0.0}, {QStringLiteral("del"), 0.0}});
    // Every kind is folded into the same three totals, one per operation.
    for (const QString& kind : summaryKinds) {
        for (const QString& operation : operations) {
            double count = summary.value(operation).toDouble();
            for (const QString& mode : modes) {
                for (const QString& id : changeList.ids(mode, kind, operation))
                    count += kind == records ? recordWeight(manager, id, stored, deletedPairRecordIds) : 1.0;
            }
            summary.insert(operation, count);
        }
    }
    // Stored even when every total is zero, so summary() holds a value after the first counting
    // call.
    dictLastChange_ = summary;
}

void ChangeSummary::reset()
{
    dictLastChange_.reset();
    dictLastChangeCount_ = 0;
}
