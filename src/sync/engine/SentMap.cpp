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
    bool compared = false;
    for (const QJsonValue& value : QJsonDocument::fromJson(text.toUtf8()).array()) {
        const QJsonArray item = value.toArray();
        const QString key = item.at(0).toString();
        if (!object.contains(key))
            continue;
        if (!sameValue(item.at(1).toString(), item.at(2).toString(), object.value(key).toString()))
            return false;
        compared = true;
    }
    return compared;
}
