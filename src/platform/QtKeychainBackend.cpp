#include "platform/QtKeychainBackend.h"

#include "platform/DispatchQueue.h"

#include <QCoreApplication>
#include <qt6keychain/keychain.h>

#include <future>
#include <memory>
#include <mutex>
#include <utility>

namespace {
// One queue for the life of the application: QtKeychain's scheduler keeps the thread it first
// ran on. It ends with the application object, while threads can still be joined cleanly; a
// call after that fails like a missing keyring.
std::mutex queueMutex;
DispatchQueue* queueInstance = nullptr;
bool queueEnded = false;

void endKeychainQueue()
{
    DispatchQueue* ending = nullptr;
    {
        std::lock_guard<std::mutex> hold(queueMutex);
        ending = std::exchange(queueInstance, nullptr);
        queueEnded = true;
    }
    delete ending; // runs what was queued; unfinished jobs go with the queue's context
}

// Queues `block` with the queue's context; false when there is no queue (any more) or the
// caller is on it (a job waiting for its own queue would never answer).
bool submit(const std::function<void(QObject* context)>& block)
{
    std::lock_guard<std::mutex> hold(queueMutex);
    if (!queueInstance && !queueEnded) {
        queueInstance = new DispatchQueue(QStringLiteral("Keychain"));
        qAddPostRoutine(endKeychainQueue);
    }
    if (!queueInstance || queueInstance->isCurrent())
        return false;
    QObject* context = queueInstance->context();
    queueInstance->async([block, context] { block(context); });
    return true;
}
} // namespace

QtKeychainBackend::Answer QtKeychainBackend::run(const JobFactory& makeJob)
{
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    const bool queued = submit([makeJob, promise](QObject* context) {
        QKeychain::Job* job = makeJob(context);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* done) {
            Answer result;
            result.ok = done->error() == QKeychain::NoError;
            if (auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(done); reading && result.ok)
                result.secret = reading->textData();
            promise->set_value(result);
        });
        job->start();
    });
    // The caller only waits: the answer arrives on the keychain queue's own event loop. A job
    // that ends with its queue leaves a broken promise, which counts as no answer.
    if (!queued || answer.wait_for(answerTimeout) != std::future_status::ready)
        return {};
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return {};
    }
}

bool QtKeychainBackend::store(const QString& service, const QString& account, const QString& secret)
{
    return run([=](QObject* parent) {
               auto* job = new QKeychain::WritePasswordJob(service, parent);
               job->setKey(account);
               job->setTextData(secret);
               return job;
           })
        .ok;
}

std::optional<QString> QtKeychainBackend::read(const QString& service, const QString& account)
{
    Answer answer = run([=](QObject* parent) {
        auto* job = new QKeychain::ReadPasswordJob(service, parent);
        job->setKey(account);
        return job;
    });
    if (!answer.ok)
        return std::nullopt;
    return answer.secret;
}

bool QtKeychainBackend::remove(const QString& service, const QString& account)
{
    return run([=](QObject* parent) {
               auto* job = new QKeychain::DeletePasswordJob(service, parent);
               job->setKey(account);
               return job;
           })
        .ok;
}
