#pragma once
// The deletion of one object on the service, by id and the change-log word of its type.
#include "sync/protocol/SOAPRequestDataProvider.h"

class DeleteObjectDataProvider : public SOAPRequestDataProvider {
public:
    using SOAPRequestDataProvider::SOAPRequestDataProvider;

    // Without an id nothing is set, and the provider then has no request to start.
    void requestDeleteObjectObjType(const QString& objectId, const QString& objectType);

    const QString& objectIDStr() const { return objectIDStr_; }
    const QString& objectType() const { return objectType_; }

private:
    QString objectIDStr_;
    QString objectType_;
};
