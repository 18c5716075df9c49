#pragma once
// The lock's four-digit code in the standard user defaults under "passCode": never the digits
// themselves but a salted PBKDF2 hash, so reading the defaults file does not give the code
// away. A non-empty value still means "a code is set". A plain four-digit value left by an older
// version opens the lock once and is replaced by its hash; a value that is neither is removed
// when read, since no code could ever open it.
#include <QString>

class PassCodeStore {
public:
    static bool isSet();
    // Whether `code` opens the lock; a matching older plain value is hashed on the way.
    static bool matches(const QString& code);
    static bool store(const QString& code);
    static void remove();
};
