#pragma once
// Many integers for one statement: bound as one JSON text and read there with json_each, so a
// list of any length is one statement and its values never become text of the statement. A
// flat list is read as "value"; a list of rows as "value" ->> 0, "value" ->> 1, and so on.
#include <QByteArray>
#include <QString>

#include <initializer_list>

class JsonIntegers {
public:
    void append(qint64 value);
    void appendRow(std::initializer_list<qint64> row);
    bool isEmpty() const { return items_.isEmpty(); }
    // The JSON array of what was appended; "[]" when nothing was.
    QString text() const;

private:
    QByteArray items_; // the array's items, separated by commas, without the brackets
};
