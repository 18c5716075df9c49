/*
 * Finds, makes and ends network managers. of() returns the owner's direct child with a fixed
 * object name and makes one only when none exists; end() deletes that child. Every manager comes
 * from make(), which fits it with the process's shared cookie jar.
 */
#include "sync/protocol/transport/QueueNetworkManager.h"

#include "sync/protocol/transport/SharedCookieJar.h"

#include <QNetworkAccessManager>

namespace {

const QString managerName = QStringLiteral("QueueNetworkManager");

} // namespace

QNetworkAccessManager& QueueNetworkManager::of(QObject& owner)
{
    if (auto* existing = owner.findChild<QNetworkAccessManager*>(managerName, Qt::FindDirectChildrenOnly))
        return *existing;
    QNetworkAccessManager* manager = make().release();
    manager->setObjectName(managerName);
    manager->setParent(&owner);
    return *manager;
}

void QueueNetworkManager::end(QObject& owner)
{
    delete owner.findChild<QNetworkAccessManager*>(managerName, Qt::FindDirectChildrenOnly);
}

std::unique_ptr<QNetworkAccessManager> QueueNetworkManager::make()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    SharedCookieJar* jar = SharedCookieJar::shared();
    manager->setCookieJar(jar);
    // setCookieJar parents the jar to the manager when the jar has no parent. Detaching it here
    // means deleting a manager leaves the shared jar alive.
    if (jar->parent() == manager.get())
        jar->setParent(nullptr); // borrowed, never owned by one manager
    return manager;
}
