#pragma once
// The service's value forms, both ways. Every value arrives as text: integers and doubles are
// read like the platform's text-to-number reads (leading blanks, an optional sign, as many
// digits as follow; 0 for no number; out-of-range integers stop at the type's limit); a flag is
// NO only for the text "f"; amounts travel as whole cents; dates as "yyyy-MM-dd HH:mm:ss" in the
// device's time zone. Nothing here fails: garbage reads as the neutral value.
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class WireFormat {
public:
    static qint32 int32(const QVariant& value);
    static qint64 int64(const QVariant& value);
    static double real(const QVariant& value);

    // NO only for the text "f"; an absent key is YES.
    static bool flag(const QVariantMap& map, const QString& key);
    // As `flag`, but nothing when the key is absent (the attribute keeps its value).
    static std::optional<bool> flagIfPresent(const QVariantMap& map, const QString& key);
    static QString flagText(bool value); // "true" / "false"

    // Cents in, currency units out, not rounded.
    static double amountFromCents(const QVariant& cents);
    // Currency units in, "%.0f" of the cents out (halves to the even neighbour).
    static QString centsText(double amount);
    // C's "%.<decimals>f": exact halves go to the even neighbour (Qt's own formatting would
    // round them away from zero, which the service's texts do not do).
    static QString fixedText(double value, int decimals);

    // The date of a "yyyy-MM-dd HH:mm:ss" text in local time; invalid when the text does not match.
    static QDateTime dateFromText(const QVariant& text);
    // The same in `zone` (see ServerDateFormat: for a whole list read with one look at the zone).
    static QDateTime dateFromText(const QVariant& text, const QTimeZone& zone);
    // A null text for an invalid date.
    static QString textFromDate(const QDateTime& date);
};
