#pragma once
// The one message of a store write the screens of operation entry could not make: the form stays
// as it was, so the user can try again. What the store said goes to the log.
#include "store/sqlite/StoreError.h"

class WriteFailure {
public:
    // `what` names the write in the log ("add a record").
    static void show(const char* what, const StoreError& error);
};
