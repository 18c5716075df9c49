#pragma once
// The providers of one synchronisation stage, in order: keeps them alive until cleared, starts
// them, finds them by request kind and tells whether all of them succeeded. Providers in a
// pool show no progress of their own.
#include "sync/protocol/DataProvider.h"

#include <memory>
#include <vector>

class SOAPRequestDataProvider;

class RequestsPool {
public:
    void addDataProvider(std::shared_ptr<DataProvider> provider);
    void addDataProviderAndStart(std::shared_ptr<DataProvider> provider);
    // Starts the first provider, in pool order, that is still new; false when none started.
    bool startNextProvider();
    // True when the pool holds providers and every one of them succeeded.
    bool successfulFinish() const;
    // The first SOAP provider of that request kind, or none.
    SOAPRequestDataProvider* providerByKind(qint32 kind) const;
    void dataProvidersStopConnection();
    void clearSequence() { dataProvidersQueue_.clear(); }
    int count() const { return static_cast<int>(dataProvidersQueue_.size()); }
    int currentProvider() const { return currentProvider_; }

private:
    std::vector<std::shared_ptr<DataProvider>> dataProvidersQueue_;
    int currentProvider_ = -1;
};
