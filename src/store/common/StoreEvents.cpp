/*
 * Gathers announced change kinds from any thread under a mutex and emits them in one queued
 * delivery: each kind's signal, then syncFinished. The run and day signals follow any pending
 * changes.
 */
#include "store/common/StoreEvents.h"

#include <QCoreApplication>
#include <QThread>

StoreEvents& StoreEvents::shared()
{
    // Moved to the application's thread when one exists; never deleted.
    static StoreEvents* events = [] {
        auto* made = new StoreEvents;
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *events;
}

StoreEvents::StoreEvents() = default;

QMetaObject::Connection StoreEvents::follow(QObject* screen, Changes kinds, std::function<void()> reload)
{
    const auto told = [kinds, reload = std::move(reload)](Changes changes) {
        if (changes & kinds)
            reload();
    };
    // With the screen as context, the lambda runs on the screen's thread and stops when the screen
    // is destroyed.
    return connect(&shared(), &StoreEvents::syncFinished, screen, told);
}

void StoreEvents::announce(Changes changes)
{
    if (!changes)
        return;
    const std::lock_guard lock(mutex_);
    pending_ |= changes;
    // Only the first announce since the last delivery queues one; later ones just add bits. For
    // example, records then places|records give one delivery with both signals once.
    if (deliveryQueued_)
        return;
    deliveryQueued_ = true;
    QMetaObject::invokeMethod(this, &StoreEvents::deliverChanges, Qt::QueuedConnection);
}

void StoreEvents::deliverChanges()
{
    Changes changes;
    {
        const std::lock_guard lock(mutex_);
        changes = pending_;
        pending_ = {};
        // Signals are emitted after the lock is released, so a handler that announces again queues
        // a fresh delivery instead of blocking.
        deliveryQueued_ = false;
    }
    if (!changes)
        return;
    const std::pair<Change, void (StoreEvents::*)()> kinds[] = {
        {records, &StoreEvents::recordsChanged},   {pairs, &StoreEvents::pairsChanged},
        {places, &StoreEvents::placesChanged},     {balances, &StoreEvents::balancesChanged},
        {shopping, &StoreEvents::shoppingChanged}, {smsItems, &StoreEvents::smsItemsChanged},
    };
    for (const auto& [kind, signal] : kinds) {
        if (changes.testFlag(kind))
            emit(this->*signal)();
    }
    emit syncFinished(changes);
}

void StoreEvents::onMainThread(const std::function<void()>& tell)
{
    if (QThread::currentThread() == thread()) {
        deliverChanges(); // what was announced before is told first
        tell();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, tell] {
            deliverChanges();
            tell();
        },
        Qt::QueuedConnection);
}

void StoreEvents::announceStartSync()
{
    onMainThread([this] { emit startSync(); });
}

void StoreEvents::announceLastSync()
{
    onMainThread([this] { emit lastSync(); });
}

void StoreEvents::announceUpdateDate()
{
    onMainThread([this] { emit updateDate(); });
}
