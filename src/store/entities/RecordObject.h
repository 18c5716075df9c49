#pragma once
// A record as an operation screen hands it to the store: filled once by its builder, then read.
#include <QDateTime>
#include <QDebug>
#include <QString>
#include <QVariantMap>

struct RecordObject {
    qint32 record_id = 0; // the record being edited; 0 for a new one
    qint32 repository_id = 0; // place
    qint32 category_id = 0; // category, source or counter place
    qint32 currency_id = 0;
    QString user_id; // ident string of the user entering it
    QDateTime date;
    double sum = 0.0; // signed, currency units
    QString comment; // null is stored as the empty text
    qint32 isCurrency_change = 0;
    qint32 is_duty = 0;
    qint32 operation_type = 0;

    // The values an operation's form edits, by name: all but the record and its user.
    QVariantMap fields() const;
    // These values (the record as it stands) with those the person changed on the form on top
    // (`saved` against the values it was `read` with, FormEdit), written as `saved`'s user.
    RecordObject withEdit(const RecordObject& read, const RecordObject& saved) const;
};

// The debug description: every field by name, in declaration order.
QDebug operator<<(QDebug debug, const RecordObject& object);
