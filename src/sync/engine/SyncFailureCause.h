#pragma once
// Why a request of a run or a login failed, told to the user in the user's language: nothing
// answers at the address, the host is unknown, no answer came in time, the connection dropped,
// the secure connection was refused, the address is not a service address, something answered
// that is not the service (an HTTP error status, a reply that is not the service's, with the
// status in brackets), or the service answered with something that could not be read (and which
// field, where that is known). The network's own words (English, from the network library) follow in
// brackets only where none of these causes fits, since they are then all there is to tell. A
// fault the service itself sent has no cause here: its text is the service's own.
// A run whose store failed tells that instead: the disk is full, the file could not be written,
// another program holds the file, or, for anything else, that the data were not saved, with the
// store's own words.
#include "store/sqlite/StoreError.h"
#include "sync/protocol/RequestError.h"

#include <QString>

class SyncFailureCause {
public:
    // Empty for a fault of the service.
    static QString describe(const RequestError& error);
    static QString describe(const StoreError& error);
};
