#pragma once
// The one message of a store write the screens of operation entry could not make: the form stays
// as it was, so the user can try again.
class WriteFailure {
public:
    static void show();
};
