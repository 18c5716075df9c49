/*
 * Gives the base storage its own serial queue labelled queueLabel and opens the connection on it
 * as the first queued job.
 */
#include "store/BalanceCoreDataStorage.h"

#include "platform/DispatchQueue.h"

BalanceCoreDataStorage::BalanceCoreDataStorage(QString storeDirectory)
    : BaseCoreDataStorage(std::move(storeDirectory), std::make_unique<DispatchQueue>(QLatin1String(queueLabel)))
{
    dispatchBlock([this] { (void)connection(); });
}
