#pragma once
// What identifies a fast operation, in a template and in a payment entered in the widget: the
// place ("repository_id"), the category ("category_id"; -1 is the debt category), the currency
// ("currency_id") and the comment. Ids are stored as numbers and read back as 32-bit values.
#include <QString>
#include <QVariantMap>

struct FastOperationKey {
    qint64 repository_id = 0;
    qint64 category_id = 0;
    qint64 currency_id = 0;
    QString comment; // null when none

    // Missing ids read as 0; the comment as stored.
    static FastOperationKey fromDictionary(const QVariantMap& dictionary);
    // The ids as numbers and the comment, "" when there is none.
    QVariantMap dictionaryValue() const;
};
