#include "store/screens/RecordCsvRow.h"

#include <algorithm>
#include <cstdio>

namespace {

void appendDigits(QByteArray& out, int value, int digits)
{
    char text[8];
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        text[i] = char('0' + value % 10);
    out.append(text, digits);
}

// "yyyy-MM-dd HH:mm:ss" of the date as it reads in its own zone. Written digit by digit: a
// pattern formatter per row costs more than the rest of the row.
void appendDate(QByteArray& out, const QDateTime& date)
{
    if (!date.isValid())
        return;
    const QDate day = date.date();
    const QTime time = date.time();
    appendDigits(out, day.year(), 4);
    out += '-';
    appendDigits(out, day.month(), 2);
    out += '-';
    appendDigits(out, day.day(), 2);
    out += ' ';
    appendDigits(out, time.hour(), 2);
    out += ':';
    appendDigits(out, time.minute(), 2);
    out += ':';
    appendDigits(out, time.second(), 2);
}

// A field: every double quote doubled, and wrapped in double quotes when it holds a space, a
// comma, a semicolon, a line feed, a carriage return or a double quote. These are all ASCII, so
// the UTF-8 bytes are looked at directly.
void appendField(QByteArray& out, const QString& text)
{
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    const auto wrapped = [](char c) { return c == ' ' || c == ',' || c == ';' || c == '\n' || c == '\r' || c == '"'; };
    if (std::none_of(utf8.begin(), utf8.end(), wrapped)) {
        out += utf8;
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

QByteArray RecordCsvRow::toCSVString() const
{
    QByteArray row;
    appendCSVTo(row);
    return row;
}

void RecordCsvRow::appendCSVTo(QByteArray& out) const
{
    // "%.2f" in the C locale: "." as decimal point and no grouping, whatever the user's locale.
    char amount[64];
    const int length = std::snprintf(amount, sizeof amount, "%.2f", difference);
    out.append(amount, qsizetype(length));
    out += ';';
    appendField(out, currency);
    out += ';';
    appendField(out, counterpart);
    out += ';';
    appendField(out, place);
    out += ';';
    appendDate(out, operationDate);
    out += ';';
    if (!comment.isEmpty()) {
        appendField(out, comment);
        out += ';';
    }
    out += '\n';
}
