/*
 * Hands blocks to the main thread's event loop by queuing them on the application object or on a
 * given context, and tells whether the caller is already on that thread.
 */
#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

void MainQueue::async(Block block)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // the process is shutting down; nothing is left to show anything
    QMetaObject::invokeMethod(app, std::move(block), Qt::QueuedConnection);
}

void MainQueue::async(QObject* context, Block block)
{
    QMetaObject::invokeMethod(context, std::move(block), Qt::QueuedConnection);
}

void MainQueue::after(double seconds, Block block)
{
    // A zero or negative delay becomes 0 ms, and 1.5 seconds becomes 1500 ms; fractions of a
    // millisecond are cut off.
    const int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0);
    // The timer is started inside a queued block, so it is made on the main thread and fires
    // there.
    async([ms, block = std::move(block)]() mutable {
        QTimer::singleShot(ms, QCoreApplication::instance(), std::move(block));
    });
}

bool MainQueue::isCurrent()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
