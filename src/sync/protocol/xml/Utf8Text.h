#pragma once
// The texts and names libxml2 hands over (UTF-8) as QStrings, every character kept. U+FEFF is the
// byte order mark only at the start of a whole document, which the parser reads; QString::fromUtf8
// would take it for one at the start of any text and drop it, so a value that begins with it, or
// a piece of a value that does, would lose a character.
#include <QString>

class Utf8Text {
public:
    static QString toString(const char* bytes, qsizetype length);
    // A text ending with its first zero byte; none for none.
    static QString toString(const char* text);
};
