#include "reports/BaseHistoryDS.h"

#include "platform/DispatchQueue.h"
#include "platform/NamedLock.h"
#include "platform/OffMainThread.h"
#include "reports/HistoryParent.h"
#include "store/screens/HistoryCoreDataStorage.h"

BaseHistoryDS::BaseHistoryDS(HistoryParent* parent, QString storeDirectory, Types operationTypes)
    : parent_(parent)
    , storeDirectory_(std::move(storeDirectory))
    , operationTypes_(std::move(operationTypes))
    , gone_(std::make_shared<std::atomic<bool>>(false))
    , loadQueue_(std::make_unique<DispatchQueue>(QLatin1String(HistoryCoreDataStorage::queueLabel)))
{
}

BaseHistoryDS::~BaseHistoryDS()
{
    *gone_ = true;
}

void BaseHistoryDS::setDateAndOperationTypes(const std::optional<QDateTime>& date, const std::optional<Types>& types)
{
    if (isLoading_)
        return;
    bool changed = false;
    if (date && (!selectedDate_.isValid() || *date != selectedDate_)) {
        selectedDate_ = *date;
        changed = true;
    }
    if (types && *types != operationTypes_) {
        operationTypes_ = *types;
        changed = true;
    }
    if (!changed && !needRecalc_ && historyArray_) {
        if (parent_)
            parent_->historyLoaded();
        return;
    }
    startLoad(changed ? Rows::cleared : Rows::kept);
}

void BaseHistoryDS::updateData()
{
    // The load under way may have read the store before this change: it reads again once it ends.
    if (isLoading_)
        needRecalc_ = true;
    else
        startLoad(Rows::kept);
}

void BaseHistoryDS::moveTo(const QDateTime& date)
{
    if (isLoading_)
        return;
    selectedDate_ = date;
    startLoad(Rows::cleared);
}

void BaseHistoryDS::startLoad(Rows rows)
{
    isLoading_ = true;
    needRecalc_ = false; // this load reads every change heard so far
    if (rows == Rows::cleared)
        historyArray_.reset();
    if (parent_)
        parent_->activityIndicator(true);
    // The section covers the queuing only: a load never holds it while it reads.
    const NamedLock::Guard section(QLatin1String(HistoryCoreDataStorage::lockName));
    DispatchQueue* queue = loadQueue_.get();
    OffMainThread::onQueue(
        *loadQueue_, this,
        [queue, gone = gone_, directory = storeDirectory_, body = loader()] {
            return *gone ? HistoryContent{} : HistoryLoad::run(directory, *queue, body);
        },
        [this](HistoryContent content) { historyLoaded(std::move(content)); });
}

void BaseHistoryDS::historyLoaded(HistoryContent content)
{
    historyArray_ = std::move(content);
    isLoading_ = false;
    if (parent_) {
        parent_->activityIndicator(false);
        parent_->historyLoaded();
    }
    // What was read stands until the next load, which reads the changes heard during this one.
    if (needRecalc_)
        startLoad(Rows::kept);
}
