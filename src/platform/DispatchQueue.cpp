#include "platform/DispatchQueue.h"

#include <QMetaObject>
#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

DispatchQueue::DispatchQueue(const QString& label)
    : label_(label)
    , thread_(std::make_unique<QThread>())
    , context_(std::make_unique<QObject>())
{
    thread_->setObjectName(label);
    context_->moveToThread(thread_.get());
    thread_->start();
}

DispatchQueue::~DispatchQueue()
{
    // Blocks already queued still run first; the last block deletes the context on its own
    // thread, taking any queue-owned children with it, and ends the loop.
    QObject* context = context_.release();
    QThread* thread = thread_.get();
    QMetaObject::invokeMethod(
        context,
        [context, thread] {
            delete context;
            thread->quit();
        },
        Qt::QueuedConnection);
    thread_->wait();
}

void DispatchQueue::async(Block block)
{
    QMetaObject::invokeMethod(context_.get(), std::move(block), Qt::QueuedConnection);
}

void DispatchQueue::async(QObject* context, Block block)
{
    Q_ASSERT(context->thread() == thread_.get());
    QMetaObject::invokeMethod(context, std::move(block), Qt::QueuedConnection);
}

void DispatchQueue::sync(const Block& block)
{
    if (isCurrent()) {
        block();
        return;
    }
    QSemaphore done;
    async([&block, &done] {
        block();
        done.release();
    });
    done.acquire();
}

void DispatchQueue::after(double seconds, Block block)
{
    const int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0);
    QObject* context = context_.get();
    async([context, ms, block = std::move(block)]() mutable { QTimer::singleShot(ms, context, std::move(block)); });
}

bool DispatchQueue::isCurrent() const
{
    return QThread::currentThread() == thread_.get();
}

QObject* DispatchQueue::context() const
{
    return context_.get();
}
