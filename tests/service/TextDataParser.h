#pragma once
// The service's reading of parseTextData texts, small and deterministic so tests can predict
// it. An SMS is recognised by a keyword for the operation (transfer, income or expense) and an
// amount followed by a currency sign; texts with a one-time code are ignored (type 1); the
// place is the family place whose name the text contains, else the import setting's default.
// A receipt code ("QR:" + the fiscal code "t=...&s=...") is answered -12 for a user without
// import rules, -10 when its time or sum cannot be read, and otherwise as an expense, which
// also becomes a record of the family when the default place exists.
#include "service/StandinData.h"

#include <QVariant>
#include <optional>

struct ParseDefaults {
    qint64 placeFrom = -1;
    qint64 category = -1;
    qint64 source = -1;
    qint64 placeTo = -1;
};

struct ParsedText {
    QVariant answer; // a QVariantMap, or null when nothing was recognised
    std::optional<FieldMap> receiptRecord; // the record an accepted receipt becomes
};

class TextDataParser {
public:
    TextDataParser(const StandinData& data, const StandinUser& user, const ParseDefaults& defaults)
        : data_(data)
        , user_(user)
        , defaults_(defaults)
    {
    }

    ParsedText parse(const QString& text) const;

private:
    ParsedText parseSms(const QString& text) const;
    ParsedText parseReceipt(const QString& code) const;
    // Id of the family currency with this code, else of the default currency; "0" when none.
    QString currencyId(const QString& code) const;

    const StandinData& data_;
    const StandinUser& user_;
    ParseDefaults defaults_;
};
