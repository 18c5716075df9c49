/*
 * Converts QVariant maps to and from compact JSON, recursing through lists and maps, and reads or
 * writes whole files through these two conversions. toJson tags dates and byte arrays as one-key
 * objects. fromJson turns any one-key object with such a tag back into a date or bytes, so a plain
 * dictionary whose only key is "$date" or "$data" reads back as a date or bytes.
 */
#include "platform/PropertyListFile.h"

#include "platform/FileWriter.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

const QString dateTag = QStringLiteral("$date");
const QString dataTag = QStringLiteral("$data");

QJsonValue toJson(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // Dates are stored in UTC with milliseconds and read back as local time.
        return QJsonObject{{dateTag, value.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    case QMetaType::QByteArray:
        return QJsonObject{{dataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant& item : value.toList())
            array.append(toJson(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    default:
        return QJsonValue::fromVariant(value);
    }
}

QVariant fromJson(const QJsonValue& value)
{
    if (value.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : value.toArray())
            list.append(fromJson(item));
        return list;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.size() == 1 && object.contains(dateTag))
            return QDateTime::fromString(object.value(dateTag).toString(), Qt::ISODateWithMs).toLocalTime();
        if (object.size() == 1 && object.contains(dataTag))
            return QByteArray::fromBase64(object.value(dataTag).toString().toLatin1());
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    // JSON has a single number type, so a whole-valued number comes back as qint64 and 3.0 reads
    // as 3, while 2.5 stays a double.
    if (value.isDouble()) {
        const double d = value.toDouble();
        const qint64 i = value.toInteger();
        if (static_cast<double>(i) == d)
            return i;
        return d;
    }
    return value.toVariant();
}

} // namespace

QByteArray PropertyListFile::encode(const QVariantMap& values)
{
    return QJsonDocument(toJson(values).toObject()).toJson(QJsonDocument::Compact);
}

std::optional<QVariantMap> PropertyListFile::decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Valid JSON whose top level is an array or a scalar also counts as unreadable.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object()).toMap();
}

std::optional<QVariantMap> PropertyListFile::load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QVariantMap{};
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty or truncated file fails to parse, so it also gives nullopt rather than an empty
    // dictionary.
    return decode(file.readAll());
}

bool PropertyListFile::save(const QString& path, const QVariantMap& values, FileWriter& writer)
{
    // The whole map is encoded first and handed to the writer in one piece.
    return writer.writeAtomically(path, encode(values));
}
