#pragma once
// The application's texts by key, from the Russian and English tables bundled as resources
// (":/localization/ru.json", ":/localization/en.json", flat JSON objects of key -> text).
// A key missing from the table of the current language is shown as the key itself.
#include <QLocale>
#include <QString>
#include <QStringList>

class Localization {
public:
    // "ru" (the default) or "en"; anything else falls back to Russian.
    static void setLanguage(const QString& language);
    static QString language();

    static QString text(const QString& key);
    // The locale of the interface language, for the names of months and days: the tables map the
    // key "ru_RU" to it.
    static QLocale locale();
    // The text with its placeholders ("%@", "%d", "%i", "%ld", "%f", "%.2f" and "%1".."%9")
    // replaced by the arguments in order, and "%%" by "%".
    static QString format(const QString& key, const QStringList& arguments);
    static QString substitute(const QString& pattern, const QStringList& arguments);
    // A text kept from an earlier start, perhaps in the other language, in the current one: each
    // line that is a table's text (its "%1" standing for any words) becomes the current table's
    // text of the same key; a line no table holds (the service's own words) stays as it is.
    static QString retranslated(const QString& text);
};

inline QString Localized(const QString& key)
{
    return Localization::text(key);
}
