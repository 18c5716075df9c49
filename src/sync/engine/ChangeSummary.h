#pragma once
// The change summary of a run ("CommonChanges"): how many objects were added, updated and
// deleted on both sides, counted once per run over the server's and the client's change sets.
// The two records of a transfer or exchange count half each, so a pair counts once; records of
// pairs deleted here (before the run) are not counted. Runs on the engine's queue.
#include "store/entities/Record.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <optional>

class ChangeList;
class CoreDataManage;

class ChangeSummary {
public:
    // Called by every receive pass; only the first call of a run counts.
    // `deletedPairRecordIds`: the records deleted here by a transfer or exchange.
    void getCommonChanges(const ChangeList& changeList, CoreDataManage& manager,
                          const QSet<qint32>& deletedPairRecordIds);
    // The summary of this run ("add", "upd", "del"); none when nothing was counted.
    const std::optional<QVariantMap>& summary() const { return dictLastChange_; }
    // Drops the summary at the end of a run.
    void reset();

private:
    // `records`: the stored records of the change sets' ids, read at once.
    double recordWeight(CoreDataManage& manager, const QString& id, const QHash<qint32, Record>& records,
                        const QSet<qint32>& deletedPairRecordIds) const;

    std::optional<QVariantMap> dictLastChange_;
    int dictLastChangeCount_ = 0;
};
