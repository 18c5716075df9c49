/*
 * Keeps a list of observers, each with an id, a name and an optional context, and delivers each
 * posted notification to the observers registered under its name. post copies the matching entries
 * under the lock and calls them after releasing it, so a handler may add or remove observers
 * without deadlocking. deliver then chooses between a direct call and a call queued on the
 * context's thread.
 */
#include "platform/NotificationCenter.h"

#include "platform/MainQueue.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, const QString& name, Handler handler, QObject* context)
{
    std::lock_guard<std::mutex> hold(mutex_);
    // hasContext records that a context was given, so an entry whose QPointer later reads null can
    // be told apart from one that never had a context.
    entries_.push_back({nextId_++, observer, name, std::move(handler), context != nullptr, context});
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard<std::mutex> hold(mutex_);
    std::erase_if(entries_, [observer](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const QString& name)
{
    std::lock_guard<std::mutex> hold(mutex_);
    std::erase_if(entries_, [observer, &name](const Entry& e) { return e.observer == observer && e.name == name; });
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    std::vector<Entry> targets;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(targets),
                     [&name](const Entry& e) { return e.name == name; });
    }
    const Notification notification{name, userInfo};
    for (const Entry& entry : targets)
        deliver(entry, notification);
}

void NotificationCenter::postOnMainThread(const QString& name, const QVariantMap& userInfo)
{
    // The name and userInfo are captured by value, since the caller's arguments may be gone by the
    // time the block runs.
    MainQueue::async([this, name, userInfo] { post(name, userInfo); });
}

bool NotificationCenter::isRegistered(std::uint64_t id) const
{
    std::lock_guard<std::mutex> hold(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
}

void NotificationCenter::deliver(const Entry& entry, const Notification& notification)
{
    if (!entry.hasContext) {
        entry.handler(notification);
        return;
    }
    QObject* context = entry.context.data();
    if (!context)
        return; // the observing object is gone
    if (context->thread() == QThread::currentThread()) {
        entry.handler(notification);
        return;
    }
    // Queued onto the context's thread; Qt drops the call if the context dies first.
    QMetaObject::invokeMethod(
        context,
        [this, id = entry.id, handler = entry.handler, notification] {
            // The id is checked again on arrival, so an observer removed after the post but before
            // this runs is skipped.
            if (isRegistered(id))
                handler(notification);
        },
        Qt::QueuedConnection);
}
