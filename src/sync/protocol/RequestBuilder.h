#pragma once
// Builds every request of the service: a POST of a SOAP 1.1 rpc/encoded envelope to the service
// address, with the client identifier and the credentials inside the method element, byte for
// byte as the service expects it. Stateless apart from the User-Agent, which is made once per
// process. Map values and string-list texts are escaped by the text utilities (the service
// relies on that exact escaping); the login and password are XML-escaped here.
#include "sync/protocol/transport/UrlRequest.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One item of an Apache map: field name, xsd type name without prefix ("int", "string",
// "boolean", "float") and the value's text, inserted as it stands.
struct MapItem {
    QString key;
    QString type;
    QString value;
};
using SoapMap = QList<MapItem>;
// Ids of a list request; no list (nullopt) asks for everything and sends no id list at all.
using IdList = std::optional<QStringList>;

class RequestBuilder {
public:
    static UrlRequest getUserIdByLoginPassword(const QString& login, const QString& password);
    static UrlRequest getUserRightAccess();
    static UrlRequest getCurrentRevision();
    static UrlRequest getChangeList(const QString& revision);
    static UrlRequest getCategoryList(const IdList& ids);
    static UrlRequest getSourceList(const IdList& ids);
    static UrlRequest getPlaceList(const IdList& ids);
    static UrlRequest getCurrencyList(const IdList& ids);
    static UrlRequest getTagList(const IdList& ids);
    static UrlRequest getAccumList(const IdList& ids);
    static UrlRequest getOrderList(const IdList& ids);
    static UrlRequest getRecordList(const IdList& ids);
    static UrlRequest setPlaceList(const QList<SoapMap>& maps);
    static UrlRequest setCurrencyList(const QList<SoapMap>& maps);
    static UrlRequest setRecordList(const QList<SoapMap>& maps);
    static UrlRequest setAccumList(const QList<SoapMap>& maps);
    static UrlRequest deleteObjectObjType(const QString& objectId, const QString& objectType);
    static UrlRequest getBalance();
    static UrlRequest getBalance(const QDate& date);
    static UrlRequest parseTextData(const QStringList& texts);

    // Fragments of the parameters text.
    static QString requiredDictionaryItem(const MapItem& item);
    static QString requiredArrayDictionariesType(const SoapMap& map, const QString& elementName);
    static QString requiredListArrayDictionaries(const QList<SoapMap>& maps);
    static QString requiredArrayStrings(const QStringList& ids);
    static QString requiredListOfStrings(const QStringList& texts);

    // Framing.
    static QString createSOAPMessageCore(const QString& method);
    static QString createSOAPMessageCoreMessageCore(const QString& method, const QString& parameters);
    static QString requiredChunk();
    static QString requiredChunk(const QString& login, const QString& password);
    static UrlRequest makeRequestWithSOAPCore(const QString& core);
    static QString getUserAgentCompound();

    // The error-report form POST to the service's web host.
    static UrlRequest requestSendCrashReporter(const QString& formText);
    // An address on the service's web host: the scheme, host and port of the service address
    // with the given path and query.
    static QUrl webHostUrl(const QString& path, const QString& query = QString());

    static const char* const kEnvelopeHead;
    static const char* const kEnvelopeTail;

private:
    static UrlRequest idListRequest(const QString& method, const IdList& ids);
    static UrlRequest mapListRequest(const QString& method, const QList<SoapMap>& maps);
    static QString coreWithCredentials(const QString& method, const QString& chunk, const QString& parameters);
};
