#include "store/screens/RecordCsvRow.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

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
void appendField(QByteArray& out, const QByteArray& utf8)
{
    const auto wrapped = [](char c) { return c == ' ' || c == ',' || c == ';' || c == '\n' || c == '\r' || c == '"'; };
    if (std::none_of(utf8.begin(), utf8.end(), wrapped)) {
        out.append(utf8.constData(), utf8.size());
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

// The amount as "%.2f" writes it in the C locale ("." as decimal point, no grouping, whatever the
// user's locale). Written from the whole cents: the general formatter costs more than the rest
// of the row. An amount that lies near half a cent, where the two could round apart, and one too
// large for whole cents go to the formatter.
void appendAmount(QByteArray& out, double amount)
{
    const double cents = amount * 100.0;
    const double whole = std::round(cents);
    if (std::fabs(cents) < 1e15 && std::fabs(cents - whole) < 0.49) {
        const long long value = std::llabs(static_cast<long long>(whole));
        if (whole < 0 || (whole == 0 && std::signbit(amount)))
            out += '-';
        char units[24];
        const char* end = std::to_chars(std::begin(units), std::end(units), value / 100).ptr;
        out.append(units, end - units);
        out += '.';
        appendDigits(out, int(value % 100), 2);
        return;
    }
    char text[320]; // the largest double has 309 digits before the point
    const int length = std::snprintf(text, sizeof text, "%.2f", amount);
    out.append(text, qsizetype(length));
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
    appendAmount(out, difference);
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
