#pragma once
// The ident-string rule: how user ids travel to the service, name the per-user state dictionary
// and reach the widget. An ident string is "1" followed by the decimal id zero-padded to 12
// digits (user 539 is "1000000000539"); a longer id is written in full. Reading takes the
// decimal value after the first character, whatever that character is.
#include <QString>

class UserIdent {
public:
    static QString stringFromId(qint64 userId);
    // 0 for a null or empty text, or one without a number after its first character.
    static qint64 idFromString(const QString& identString);
};
