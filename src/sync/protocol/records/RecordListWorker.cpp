#include "sync/protocol/records/RecordListWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The batches between the folding thread and the taker. Taken batches go back to the folding
// thread to be freed there, where their records were made: freed by the taker, they slow it
// down, and the memory of both threads grows.
class HandOver {
public:
    // On the folding thread: waits for room; false once the taker stopped.
    bool put(RecordListStream::Batch& batch)
    {
        std::vector<RecordListStream::Batch> spent;
        std::unique_lock lock(mutex_);
        spent.swap(spent_);
        lock.unlock();
        spent.clear();
        lock.lock();
        changed_.wait(lock, [&] { return stopped_ || waiting_.size() < RecordListWorker::queueDepth; });
        if (stopped_)
            return false;
        waiting_.push_back(std::move(batch));
        changed_.notify_all();
        return true;
    }

    // On the folding thread, after the last batch.
    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    // On the taker's thread: the next batch, or none once the reading ended and all were taken.
    std::optional<RecordListStream::Batch> next()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || !waiting_.empty(); });
        if (waiting_.empty())
            return std::nullopt;
        RecordListStream::Batch batch = std::move(waiting_.front());
        waiting_.pop_front();
        changed_.notify_all();
        return batch;
    }

    // On the taker's thread: a batch taken, for the folding thread to free.
    void spend(RecordListStream::Batch& batch)
    {
        std::lock_guard lock(mutex_);
        spent_.push_back(std::move(batch));
    }

    // On the taker's thread: nothing more is taken; the batches waiting go.
    void stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        waiting_.clear();
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<RecordListStream::Batch> waiting_;
    std::vector<RecordListStream::Batch> spent_;
    bool closed_ = false;
    bool stopped_ = false;
};

} // namespace

RecordListStream::Verdict RecordListWorker::read(const RecordListStream& stream, const ReplyBody& reply,
                                                 const RecordListStream::Take& take)
{
    HandOver handOver;
    RecordListStream::Verdict verdict{RecordListStream::Outcome::Read, {}};
    std::thread folding([&] {
        verdict = stream.read(reply, [&](RecordListStream::Batch& batch) { return handOver.put(batch); });
        handOver.close();
    });
    bool stopped = false;
    while (std::optional<RecordListStream::Batch> batch = handOver.next()) {
        if (!take(*batch)) {
            handOver.stop();
            stopped = true;
            break;
        }
        handOver.spend(*batch);
    }
    folding.join();
    // The taker stopped after the stream had handed on its last batch: the stream could not see it.
    if (stopped && verdict.outcome == RecordListStream::Outcome::Read)
        verdict.outcome = RecordListStream::Outcome::Stopped;
    return verdict;
}
