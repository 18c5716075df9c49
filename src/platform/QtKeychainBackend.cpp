#include "platform/QtKeychainBackend.h"

#include "platform/DispatchQueue.h"

#include <QCoreApplication>
#include <qt6keychain/keychain.h>

#include <future>
#include <memory>
#include <mutex>

namespace {
// One queue for the life of the application: QtKeychain's scheduler keeps the thread it first
// ran on. It ends with the application object, while threads can still be joined cleanly.
DispatchQueue* queueInstance = nullptr;

void endKeychainQueue()
{
    delete queueInstance;
    queueInstance = nullptr;
}

DispatchQueue& keychainQueue()
{
    static std::once_flag created;
    std::call_once(created, [] {
        queueInstance = new DispatchQueue(QStringLiteral("Keychain"));
        qAddPostRoutine(endKeychainQueue);
    });
    return *queueInstance;
}
} // namespace

QtKeychainBackend::Answer QtKeychainBackend::run(const JobFactory& makeJob)
{
    DispatchQueue& queue = keychainQueue();
    if (queue.isCurrent())
        return {}; // a job waiting for its own queue would never answer
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    queue.async([makeJob, promise] {
        QKeychain::Job* job = makeJob(keychainQueue().context());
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
    // The caller only waits: the answer arrives on the keychain queue's own event loop.
    if (answer.wait_for(answerTimeout) != std::future_status::ready)
        return {};
    return answer.get();
}

bool QtKeychainBackend::store(const QString& service, const QString& account, const QString& secret)
{
    return run([=](QObject* parent) {
        auto* job = new QKeychain::WritePasswordJob(service, parent);
        job->setKey(account);
        job->setTextData(secret);
        return job;
    }).ok;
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
    }).ok;
}
