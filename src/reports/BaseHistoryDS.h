#pragma once
// The frame of the history strategies (day, week, month, year): the period's date and the
// operation types shown, and the loading of the period's rows. A load runs on the strategy's own
// serial queue "LoadHistoryQueue" (HistoryLoad) and its result comes back to the main thread,
// where `historyLoaded` ends it on every path, a failed read included, so the screen never stays
// waiting. While a load is pending the strategy takes no new date or types and has no rows; a
// change heard meanwhile loads the period again once it ends, as the load may have read the store
// before the change.
// A strategy that goes while its load is queued loads nothing; one that goes while its load runs
// waits for the read to end and drops its result.
//
// Main thread only, but for the loader, which runs on the queue and may keep nothing of the
// strategy but what it captured.
#include "reports/HistoryContent.h"
#include "reports/HistoryLoad.h"

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

class DispatchQueue;
class HistoryParent;

// A QObject so that a finished load is delivered only while the strategy lives.
class BaseHistoryDS : public QObject {
public:
    using Types = std::vector<qint32>;
    static constexpr qint32 incomeType = 2;
    static constexpr qint32 expenseType = 3;

    // `parent` may be null; it must outlive the strategy otherwise.
    BaseHistoryDS(HistoryParent* parent, QString storeDirectory, Types operationTypes);
    virtual ~BaseHistoryDS();
    BaseHistoryDS(const BaseHistoryDS&) = delete;
    BaseHistoryDS& operator=(const BaseHistoryDS&) = delete;

    // Takes a new date and/or types (none: keep) and loads when either changed or the data
    // changed meanwhile; otherwise the rows it has stand and the load ends at once.
    void setDateAndOperationTypes(const std::optional<QDateTime>& date, const std::optional<Types>& types);
    // Loads again with the same date and types; the rows it has stand until the new ones come.
    // During a load, once that load ends.
    void updateData();
    void setPrevDate() { makeDateWithShift(-1); }
    void setNextDate() { makeDateWithShift(1); }

    // The text of the screen's date label.
    virtual QString getButtonDateTitle() const = 0;

    const QDateTime& selectedDate() const { return selectedDate_; }
    const Types& operationTypes() const { return operationTypes_; }
    // The rows of the last load; null while one for another date or types is pending, and
    // before the first.
    const HistoryContent* historyArray() const { return historyArray_ ? &*historyArray_ : nullptr; }
    HistoryContent* historyArray() { return historyArray_ ? &*historyArray_ : nullptr; }
    bool isLoading() const { return isLoading_; }
    bool needRecalc() const { return needRecalc_; }
    // The data changed while this strategy was not shown: its next date or types reload.
    void setNeedRecalc() { needRecalc_ = true; }
    DispatchQueue& loadQueue() const { return *loadQueue_; }

protected:
    // Moves the date by whole periods, then loads.
    virtual void makeDateWithShift(int steps) = 0;
    void moveTo(const QDateTime& date);
    // The read of the period shown, made on the main thread and run on the load queue.
    virtual HistoryLoad::Body loader() const = 0;

private:
    // A load for the same date and types keeps the rows shown until it ends.
    enum class Rows { kept, cleared };
    void startLoad(Rows rows);
    void historyLoaded(HistoryContent content);

    HistoryParent* parent_;
    QString storeDirectory_;
    QDateTime selectedDate_;
    Types operationTypes_;
    std::optional<HistoryContent> historyArray_;
    bool isLoading_ = false;
    bool needRecalc_ = false;
    // Set when the strategy goes: a load still queued then reads nothing.
    std::shared_ptr<std::atomic<bool>> gone_;
    std::unique_ptr<DispatchQueue> loadQueue_; // last: it goes first, after the load it runs
};
