#pragma once
// What the owner of a request hears: the end of every exchange, then, for a successful one,
// the delivered data. Both have empty defaults, so a delegate implements what it needs.
#include <QVariant>

class DataProvider;

class DataProviderDelegate {
public:
    virtual ~DataProviderDelegate() = default;
    virtual void didFinishDataProviding(DataProvider*) { }
    virtual void dataProviderSuccessDeliverData(DataProvider*, const QVariant&) { }
};
