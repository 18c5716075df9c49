#include "sync/engine/SentMap.h"

#include "foundation/AllFunc.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool namesByClientId(const QString& key)
{
    return key == QLatin1String("id") || key.endsWith(QLatin1String("_move_id")) ||
        key.endsWith(QLatin1String("_change_id"));
}

bool truth(const QString& text)
{
    const QString flag = text.trimmed().toLower();
    return flag == QLatin1String("true") || flag == QLatin1String("t") || flag == QLatin1String("y") ||
        flag == QLatin1String("yes") || flag.toLongLong() != 0;
}

// Keys some of the service's lists never carry: a place's parent and fixed type (its lists are of
// places, without either) and a currency's family (named "family_id" there). A copy without them
// says nothing about them.
bool givenBackByEveryList(const QString& key)
{
    return key != QLatin1String("parent_id") && key != QLatin1String("type") &&
        key != QLatin1String("budget_family_id");
}

// What the service gave back for a key the copy does not carry: a reply's empty value is read as
// a missing one, so the value was empty. Empty is the empty text, a false flag, and 0 for a
// number, a reference or a place's owner, which is how this client writes "none" (a purchase
// without a place goes out as nil, and the service names no owner for a shared place). A
// purchase's two flags are the exception: reading takes a purchase without them as one of the
// family that accumulates, so their absence is a true flag here too.
QString emptyValue(const QString& key, const QString& type)
{
    if (key == QLatin1String("is_accum") || key == QLatin1String("is_family"))
        return QStringLiteral("true");
    if (type == QLatin1String("boolean"))
        return QStringLiteral("false");
    if (type == QLatin1String("int") || type == QLatin1String("float") || key == QLatin1String("purse_of_nuid"))
        return QStringLiteral("0");
    return {};
}

// The value an object holds for a kept item, as the comparison takes it; none for a key that
// lists of the service leave out and the object does not carry.
std::optional<QString> heldValue(const QVariantMap& object, const QString& key, const QString& type)
{
    const QString held = object.value(key).toString();
    if (!held.isEmpty())
        return held;
    if (!givenBackByEveryList(key))
        return std::nullopt;
    return emptyValue(key, type);
}

// An integer's value: its digits, also with a fraction of zeros (the service may give an amount
// back as "-1000.0"); none for any other text.
std::optional<qint64> integerValue(const QString& text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const qsizetype point = trimmed.indexOf(u'.');
    const QStringView fraction = point < 0 ? QStringView() : trimmed.sliced(point + 1);
    if (!std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = (point < 0 ? trimmed : trimmed.first(point)).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A value in the form two values that sameValue takes as equal share: a number's value (its
// text when it is none), a flag's truth, a text decoded. A rate is compared within a margin,
// which no form can hold: it has none.
std::optional<QString> comparedForm(const QString& type, const QString& value)
{
    if (type == QLatin1String("int")) {
        const std::optional<qint64> number = integerValue(value);
        return number ? QStringLiteral("n%1").arg(*number) : QStringLiteral("t") + value.trimmed();
    }
    if (type == QLatin1String("float"))
        return std::nullopt;
    if (type == QLatin1String("boolean"))
        return truth(value) ? QStringLiteral("1") : QStringLiteral("0");
    return AllFunc::replaceHTMLCodes(value);
}

// The key of the values `valueOf` gives for the items (none: the item is not compared).
template <class ValueOf> QString keyOf(const QJsonArray& items, ValueOf valueOf)
{
    QString key;
    for (const QJsonValue& value : items) {
        const QJsonArray item = value.toArray();
        const QString type = item.at(1).toString();
        const std::optional<QString> held = valueOf(item.at(0).toString(), type, item.at(2).toString());
        const std::optional<QString> form = held ? comparedForm(type, *held) : std::nullopt;
        // Each part with its length, so that no two different lists of parts make one key.
        if (form)
            key += QString::number(form->size()) + QLatin1Char(':') + *form;
        key += QLatin1Char(';');
    }
    return key;
}

bool sameValue(const QString& type, const QString& sent, const QString& held)
{
    if (type == QLatin1String("int")) {
        const std::optional<qint64> a = integerValue(sent);
        const std::optional<qint64> b = integerValue(held);
        return a || b ? a == b : sent.trimmed() == held.trimmed();
    }
    if (type == QLatin1String("float"))
        return std::abs(sent.toDouble() - held.toDouble()) < 1e-6;
    if (type == QLatin1String("boolean"))
        return truth(sent) == truth(held);
    return AllFunc::replaceHTMLCodes(sent) == AllFunc::replaceHTMLCodes(held);
}

// The text as a JSON string: quotes, backslashes and control characters escaped.
void appendJsonString(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

} // namespace

QString SentMap::text(const SoapMap& map)
{
    // Written directly as JSON (an array of [key, type, value] arrays), as the JSON classes
    // would write it, without building their objects: an upload keeps a thousand of these.
    QString out = QStringLiteral("[");
    for (qsizetype i = 1; i < map.size(); ++i) {
        const MapItem& item = map.at(i);
        if (namesByClientId(item.key))
            continue;
        if (out.size() > 1)
            out += QLatin1Char(',');
        out += QLatin1Char('[');
        appendJsonString(out, item.key);
        out += QLatin1Char(',');
        appendJsonString(out, item.type);
        out += QLatin1Char(',');
        appendJsonString(out, item.value);
        out += QLatin1Char(']');
    }
    return out + QLatin1Char(']');
}

bool SentMap::matches(const QString& text, const QVariantMap& object)
{
    return matches(items(text), object);
}

QJsonArray SentMap::items(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

bool SentMap::matches(const QJsonArray& items, const QVariantMap& object)
{
    bool compared = false;
    for (const QJsonValue& value : items) {
        const QJsonArray item = value.toArray();
        const QString type = item.at(1).toString();
        const std::optional<QString> held = heldValue(object, item.at(0).toString(), type);
        if (!held)
            continue;
        if (!sameValue(type, item.at(2).toString(), *held))
            return false;
        compared = true;
    }
    return compared;
}

QString SentMap::key(const QJsonArray& items)
{
    // An item the object may not carry says nothing, so it is no part of the key on either side.
    return keyOf(items, [](const QString& name, const QString&, const QString& sent) -> std::optional<QString> {
        if (!givenBackByEveryList(name))
            return std::nullopt;
        return sent;
    });
}

QString SentMap::key(const QJsonArray& items, const QVariantMap& object)
{
    return keyOf(items, [&](const QString& name, const QString& type, const QString&) -> std::optional<QString> {
        if (!givenBackByEveryList(name))
            return std::nullopt;
        return heldValue(object, name, type);
    });
}

QString SentMap::shape(const QJsonArray& items)
{
    QString shape;
    for (const QJsonValue& value : items) {
        const QJsonArray item = value.toArray();
        appendJsonString(shape, item.at(0).toString());
        appendJsonString(shape, item.at(1).toString());
    }
    return shape;
}

SoapMap SentMap::mapItems(const QString& text)
{
    SoapMap map;
    for (const QJsonValue& value : items(text)) {
        const QJsonArray item = value.toArray();
        map.append({item.at(0).toString(), item.at(1).toString(), item.at(2).toString()});
    }
    return map;
}
