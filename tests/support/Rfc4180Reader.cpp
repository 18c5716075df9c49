/*
 * Scans the text once, byte by byte: it adds each field to the record at a separator or line end,
 * and adds the record to the list at a line end. Breaking any rule stops the read and reports the
 * byte offset where scanning stopped.
 */
#include "support/Rfc4180Reader.h"

std::optional<std::vector<Rfc4180Reader::Record>> Rfc4180Reader::read(const std::string& text, char separator,
                                                                      std::string* error)
{
    std::vector<Record> records;
    Record record;
    size_t i = 0;
    const size_t n = text.size();
    // Reports the current i, so the offset points at the byte where the rule was broken.
    const auto fail = [&](const char* what) {
        if (error)
            *error = std::string(what) + " at byte " + std::to_string(i);
        return std::nullopt;
    };
    while (i < n) {
        std::string field;
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i == n)
                    return fail("quoted field without its closing quote");
                if (text[i] == '"') {
                    // A quote not followed by another closes the field, e.g. "a""b" reads as a"b.
                    if (i + 1 == n || text[i + 1] != '"')
                        break;
                    ++i; // a doubled quote stands for one
                }
                field += text[i];
            }
            // Steps past the closing quote; what follows must be a separator, a line end or the
            // end of the text.
            ++i;
        } else {
            for (; i < n && text[i] != separator && text[i] != '\n' && text[i] != '\r'; ++i) {
                if (text[i] == '"')
                    return fail("double quote in a field without quotes");
                field += text[i];
            }
        }
        record.push_back(std::move(field));
        if (i == n)
            break;
        if (text[i] == separator) {
            ++i;
            // E.g. "a;" with ';' gives {"a", ""}; without this the empty last field would be lost.
            if (i == n) // the separator ends the text: an empty last field
                record.emplace_back();
            continue;
        }
        if (text[i] == '\r') {
            if (i + 1 == n || text[i + 1] != '\n')
                return fail("carriage return outside quotes");
            ++i;
        }
        if (text[i] != '\n')
            return fail("text after a closing quote");
        ++i;
        records.push_back(std::move(record));
        record.clear();
    }
    // A last record without a line end is still kept; an empty text gives no records.
    if (!record.empty())
        records.push_back(std::move(record));
    return records;
}
