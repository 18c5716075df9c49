/*
 * Keeps one compact JSON string under "WhatsNewKey": load parses it back into a date and an
 * optional id, save writes it, and reset removes the key.
 */
#include "shell/WhatsNewStorage.h"

#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace {

const QString storageKey = QStringLiteral("WhatsNewKey");

QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace

WhatsNewStorage::WhatsNewStorage(UserDefaults& userDefaults)
    : userDefaults_(userDefaults)
{
}

std::optional<WhatsNewStorage::Data> WhatsNewStorage::load() const
{
    // A missing value or text that is not JSON gives an empty object, whose missing "date" ends
    // the load below.
    const QJsonDocument document = QJsonDocument::fromJson(userDefaults_.value(storageKey).toString().toUtf8());
    const QJsonObject object = document.object();
    const QJsonValue date = object.value(QLatin1String("date"));
    if (!date.isDouble())
        return std::nullopt;
    Data data;
    // The date is kept as seconds after the reference date, to the millisecond: 86400.5 gives one
    // day and half a second after it.
    data.date = referenceDate().addMSecs(static_cast<qint64>(date.toDouble() * 1000.0));
    const QJsonValue id = object.value(QLatin1String("id"));
    // A numeric id is truncated to an integer; a present id of any other type makes the whole
    // record undecodable.
    if (id.isDouble())
        data.id = static_cast<qint64>(id.toDouble());
    else if (!id.isUndefined() && !id.isNull())
        return std::nullopt;
    return data;
}

void WhatsNewStorage::save(const Data& data)
{
    // This is the inverse of load: a date exactly one day after the reference date is stored as
    // 86400.
    QJsonObject object{{QStringLiteral("date"), static_cast<double>(referenceDate().msecsTo(data.date)) / 1000.0}};
    if (data.id)
        object.insert(QStringLiteral("id"), static_cast<double>(*data.id));
    userDefaults_.setValue(storageKey, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

void WhatsNewStorage::reset()
{
    userDefaults_.removeObjectForKey(storageKey);
}
