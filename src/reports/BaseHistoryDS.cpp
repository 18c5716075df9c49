#include "reports/BaseHistoryDS.h"

#include "platform/DispatchQueue.h"
#include "platform/MainQueue.h"
#include "platform/NamedLock.h"
#include "reports/HistoryParent.h"
#include "store/screens/HistoryCoreDataStorage.h"

#include <QObject>

BaseHistoryDS::BaseHistoryDS(HistoryParent* parent, QString storeDirectory, Types operationTypes)
    : parent_(parent)
    , storeDirectory_(std::move(storeDirectory))
    , operationTypes_(std::move(operationTypes))
    , gone_(std::make_shared<std::atomic<bool>>(false))
    , context_(std::make_unique<QObject>())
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
    startLoad();
}

void BaseHistoryDS::updateData()
{
    if (!isLoading_)
        startLoad();
}

void BaseHistoryDS::moveTo(const QDateTime& date)
{
    if (isLoading_)
        return;
    selectedDate_ = date;
    startLoad();
}

void BaseHistoryDS::startLoad()
{
    isLoading_ = true;
    historyArray_.reset();
    if (parent_)
        parent_->activityIndicator(true);
    // The section covers the queuing only: a load never holds it while it reads.
    const NamedLock::Guard section(QLatin1String(HistoryCoreDataStorage::lockName));
    DispatchQueue* queue = loadQueue_.get();
    QObject* context = context_.get();
    loadQueue_->async([this, queue, context, gone = gone_, directory = storeDirectory_, body = loader()] {
        if (*gone)
            return;
        HistoryContent content = HistoryLoad::run(directory, *queue, body);
        // The context outlives this block (the queue goes first and waits for it).
        MainQueue::async(context, [this, content = std::move(content)]() mutable { historyLoaded(std::move(content)); });
    });
}

void BaseHistoryDS::historyLoaded(HistoryContent content)
{
    historyArray_ = std::move(content);
    needRecalc_ = false;
    isLoading_ = false;
    if (parent_) {
        parent_->activityIndicator(false);
        parent_->historyLoaded();
    }
}
