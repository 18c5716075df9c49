#pragma once
// Fetches the image of a place's icon from the service's web host: icons 1 to 20 are
// "/img/pl<N>.png", higher ones "/gif.htm?icId=<N>"; an icon id below 1 asks for nothing.
// The caller reads the raw bytes of the finished provider.
#include "sync/protocol/DataProvider.h"

class PlaceIconDataProvider : public DataProvider {
public:
    using DataProvider::DataProvider;

    // Builds the request for the place's icon id (no request below 1).
    void setIconId(qint64 iconId);
    qint64 myObjectID() const { return myObjectID_; }
    void setMyObjectID(qint64 id) { myObjectID_ = id; }

private:
    qint64 myObjectID_ = 0;
};
