#pragma once
// A strict reader of CSV text by RFC 4180, written apart from the code under test and without
// Qt, so a test reads an exported file back the way any CSV reader would. A field may be wrapped
// in double quotes; a wrapped field may hold the separator, line breaks and doubled quotes, and
// its closing quote must end it. An unwrapped field may hold no double quote and no carriage
// return. A record ends with a line feed or a carriage return and line feed; the last one may
// go without. The separator is the caller's (the export uses ";").
#include <optional>
#include <string>
#include <vector>

class Rfc4180Reader {
public:
    using Record = std::vector<std::string>;

    // The records of the text, or nothing when it breaks the rules (then `error` says what and
    // where, when given).
    static std::optional<std::vector<Record>> read(const std::string& text, char separator,
                                                   std::string* error = nullptr);
};
