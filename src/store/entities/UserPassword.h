#pragma once
// The password of a User without keeping it in the store: the keychain holds the secret (account
// = the login) for automatic logins and service requests, and the store keeps a salted
// PBKDF2-SHA256 hash ("pbkdf2-sha256$<iterations>$<salt>$<hash>", base64) for the local login
// check. Where no keychain answers the password is simply not remembered.
#include <QString>

struct User;

class UserPassword {
public:
    // Sets `user.passHash` and stores the secret in the keychain under `user.mail` (not for
    // the demo user). False when the keychain refused; the hash is set either way.
    static bool remember(User& user, const QString& password);
    // The same with the password's hash made beforehand (hash).
    static bool remember(User& user, const QString& password, const QString& passwordHash);
    // True when the password matches the stored hash; never true for an empty hash.
    static bool matches(const User& user, const QString& password);

    static QString hash(const QString& password);
    static bool verify(const QString& storedHash, const QString& password);

    static constexpr int iterations = 100000;
};
