/*
 * Keeps a stage's providers in the order they were added, sharing ownership so each one lives
 * until the pool is cleared.
 */
#include "sync/protocol/RequestsPool.h"

#include "sync/protocol/SOAPRequestDataProvider.h"

#include <algorithm>

void RequestsPool::addDataProvider(std::shared_ptr<DataProvider> provider)
{
    provider->setDisplayConnectionProgress(false);
    dataProvidersQueue_.push_back(std::move(provider));
}

void RequestsPool::addDataProviderAndStart(std::shared_ptr<DataProvider> provider)
{
    // The raw pointer is taken before the move empties provider; the pool's copy keeps the object
    // alive for the start.
    DataProvider* added = provider.get();
    addDataProvider(std::move(provider));
    added->startConnection();
}

bool RequestsPool::startNextProvider()
{
    for (const auto& provider : dataProvidersQueue_) {
        // Providers already started or finished are passed over, so repeated calls walk the pool
        // in order; the result is that of startConnection.
        if (provider->state() == DataProvider::New)
            return provider->startConnection();
    }
    return false;
}

bool RequestsPool::successfulFinish() const
{
    return !dataProvidersQueue_.empty() &&
        std::all_of(dataProvidersQueue_.begin(), dataProvidersQueue_.end(), [](const auto& p) { return p->success(); });
}

SOAPRequestDataProvider* RequestsPool::providerByKind(qint32 kind) const
{
    for (const auto& provider : dataProvidersQueue_) {
        // Providers that are not SOAP ones fail the cast and are skipped.
        auto* soap = dynamic_cast<SOAPRequestDataProvider*>(provider.get());
        if (soap && soap->currentRequestKind() == kind)
            return soap;
    }
    return nullptr;
}

void RequestsPool::dataProvidersStopConnection()
{
    for (const auto& provider : dataProvidersQueue_)
        provider->stopConnection();
}
