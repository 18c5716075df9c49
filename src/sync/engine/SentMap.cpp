#include "sync/engine/SentMap.h"

#include "foundation/AllFunc.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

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

bool sameValue(const QString& type, const QString& sent, const QString& held)
{
    if (type == QLatin1String("int")) {
        bool sentOk = false;
        bool heldOk = false;
        const qint64 a = sent.trimmed().toLongLong(&sentOk);
        const qint64 b = held.trimmed().toLongLong(&heldOk);
        return sentOk == heldOk && (sentOk ? a == b : sent.trimmed() == held.trimmed());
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
        const QString key = item.at(0).toString();
        const QString type = item.at(1).toString();
        QString held = object.value(key).toString();
        if (held.isEmpty()) {
            if (!givenBackByEveryList(key))
                continue;
            held = emptyValue(key, type);
        }
        if (!sameValue(type, item.at(2).toString(), held))
            return false;
        compared = true;
    }
    return compared;
}
