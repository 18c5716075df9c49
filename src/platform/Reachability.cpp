#include "platform/Reachability.h"

#include "platform/MainQueue.h"

#include <QCoreApplication>

Reachability& Reachability::shared()
{
    static Reachability* instance = new Reachability(); // lives as long as the process
    return *instance;
}

Reachability::Reachability()
{
    // The backend object belongs to the main thread; a first use elsewhere attaches it there.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        moveToThread(app->thread());
        if (MainQueue::isCurrent())
            attachBackend();
        else
            MainQueue::async(this, [this] { attachBackend(); });
    }
}

void Reachability::attachBackend()
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation* info = QNetworkInformation::instance();
    connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::apply);
    apply(info->reachability());
}

bool Reachability::isInternet(QNetworkInformation::Reachability state)
{
    using State = QNetworkInformation::Reachability;
    return state == State::Online || state == State::Unknown;
}

void Reachability::apply(QNetworkInformation::Reachability state)
{
    const bool now = isInternet(state);
    if (reachable_.exchange(now) != now)
        emit changed(now);
}

void Reachability::onChange(QObject* context, std::function<void(bool reachable)> callback)
{
    // Always queued, so answers from the backend and from other threads arrive in the order
    // they changed.
    connect(this, &Reachability::changed, context, std::move(callback), Qt::QueuedConnection);
}
