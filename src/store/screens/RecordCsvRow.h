#pragma once
// One row of the CSV export: a record with the names its relationships point at, written as
// amount;currency;counterpart;place;date;[comment;] and a line feed. The quoting rules are the
// export's own (a field is wrapped for a space, comma, semicolon or line feed), kept as the files
// people already open expect them; a field with a double quote or a carriage return is wrapped
// too, since no CSV reader reads such a field back unwrapped.
#include <QByteArray>
#include <QDateTime>

// The texts are kept as UTF-8, as the store holds them and the file gets them.
struct RecordCsvRow {
    qint64 pk = 0; // the record's internal key, where the next page of the export resumes
    double difference = 0.0;
    QByteArray currency;
    // The category or source; for a side of an exchange, its own place.
    QByteArray counterpart;
    QByteArray place;
    // Written as it reads in its own time zone (the export gives the device's).
    QDateTime operationDate;
    QByteArray comment;

    // The row as UTF-8, line feed included.
    QByteArray toCSVString() const;
    // The same, added to the end of `out` (a page of rows goes into one buffer).
    void appendCSVTo(QByteArray& out) const;
};
