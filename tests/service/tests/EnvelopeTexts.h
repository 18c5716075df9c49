#pragma once
// Request texts exactly as the application's request catalogue writes them (envelope head,
// credentials chunk, parameter fragments), so the service's tests send what the service will
// receive until the application's own request builder takes their place.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace EnvelopeTexts {

struct MapItem {
    QString key;
    QString type; // "int", "string", "boolean" or "float"
    QString value;
};
using Map = std::vector<MapItem>;

QString envelope(const QString& method, const QString& login, const QString& password, const QString& params = {},
                 const QString& apiId = QStringLiteral("vqm_cli"));
QString registration(const QString& email, const QString& name, const QString& lang = QStringLiteral("ru"));

QString idList(const QList<qint64>& ids);
QString listOfMaps(const std::vector<Map>& maps);
QString accumList(const std::vector<Map>& maps);
QString stringList(const QStringList& texts);
QString revision(const QString& value);
QString deleteObject(qint64 id, const QString& type);
QString balanceParams(const QString& date);
QString recordListParams();
QString parseDefaults(qint64 placeFrom, qint64 category, qint64 source, qint64 placeTo);

// The application's escaping of typed texts: & < > ' (as backslash + numeric entity) and ".
QString insertHtmlCodes(const QString& text);

} // namespace EnvelopeTexts
