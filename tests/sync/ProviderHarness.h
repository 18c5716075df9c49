#pragma once
// Runs request providers the way the engine does: created, started and released on a serial
// queue that is also their completion queue, against a loopback server on the test thread.
#include "platform/DispatchQueue.h"
#include "sync/LoopbackServer.h"
#include "sync/protocol/DataProvider.h"

#include <QThread>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RecordingDelegate : public DataProviderDelegate {
public:
    void didFinishDataProviding(DataProvider*) override
    {
        std::lock_guard lock(mutex_);
        calls_.push_back("finish");
        thread_ = QThread::currentThread();
        ++finishes_;
    }
    void dataProviderSuccessDeliverData(DataProvider*, const QVariant& data) override
    {
        std::lock_guard lock(mutex_);
        calls_.push_back("deliver");
        delivered_ = data;
    }
    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    QVariant delivered() const
    {
        std::lock_guard lock(mutex_);
        return delivered_;
    }
    QThread* thread() const
    {
        std::lock_guard lock(mutex_);
        return thread_;
    }
    bool finished() const { return finishes_ > 0; }
    int finishCount() const { return finishes_; }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    QVariant delivered_;
    QThread* thread_ = nullptr;
    std::atomic<int> finishes_ = 0;
};

// Points the request builder at a server address for the life of the object.
class ServiceAddress {
public:
    explicit ServiceAddress(const QString& address);
    ~ServiceAddress();
};

// A serial queue named like the engine's.
class EngineQueue : public DispatchQueue {
public:
    EngineQueue()
        : DispatchQueue(QStringLiteral("Sync_Queue_for_database"))
    {
    }

    // Makes a provider on the queue, lets `prepare` set its request there, starts it and waits
    // (spinning the test thread, where the server lives) until its delegate heard of the end.
    template <typename Provider, typename Prepare>
    std::unique_ptr<Provider> run(RecordingDelegate& delegate, Prepare prepare, int timeoutMs = 20000);
    // Releases a provider on the queue it lives on.
    template <typename Provider> void release(std::unique_ptr<Provider>& provider)
    {
        sync([&] { provider.reset(); });
    }
};

bool waitForDelegate(const RecordingDelegate& delegate, int timeoutMs);

template <typename Provider, typename Prepare>
std::unique_ptr<Provider> EngineQueue::run(RecordingDelegate& delegate, Prepare prepare, int timeoutMs)
{
    std::unique_ptr<Provider> provider;
    sync([&] {
        provider = std::make_unique<Provider>(&delegate, this);
        prepare(*provider);
        provider->startConnection();
    });
    waitForDelegate(delegate, timeoutMs);
    // The data follow the end notice within the same block on the queue: wait for that block.
    sync([] {});
    return provider;
}
