#pragma once
// A user account that has logged in on this device, and the ident-string rule by which user ids
// travel ("1" + the id left-padded with zeros to 12 digits). The store never holds the password:
// `passHash` is a salted hash for the local login check and the password itself is in the
// keychain under the login (UserPassword).
#include "store/entities/RowRef.h"

#include <QString>
#include <QVariantMap>

struct User {
    static constexpr qint64 demoUserId = 539;
    static constexpr qint64 unregisteredUserId = 2147483647;

    qint64 pk = 0;
    qint64 moId = 0;
    QString mail;
    QString passHash;
    bool isAutorized = false;
    bool isLast = false;
    bool rightAccess = false;
    bool isNonCorrectBalanced = false;
    RowRef family;

    static QString getStringIdFromInt(qint64 userId);
    // The decimal value of the text after its first character; 0 for a null or empty text.
    static qint64 getIntIdFromString(const QString& identString);

    // "email" and "password" (the password read from the keychain; absent when it is not there).
    QVariantMap getUserDictionary() const;
};
