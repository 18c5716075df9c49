/*
 * Builds the service's SOAP requests as text: fragments for maps, id arrays and string lists, a
 * method core that starts with the api id and credentials, and an envelope that
 * makeRequestWithSOAPCore wraps around the core as the POST body to the installed server address,
 * with the User-Agent set. Each catalogue method only picks a method name and its parameters,
 * often through idListRequest or mapListRequest. Environment values are read on every request,
 * except in the User-Agent, which is made once per process.
 */
#include "sync/protocol/RequestBuilder.h"

#include "sync/protocol/InstallationId.h"
#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/protocol/xml/XmlEscaping.h"

namespace {

QString fill(QString pattern, const QStringList& values)
{
    // %@ places are filled left to right; inserted values are never scanned again. The text is
    // made once at its full length: a value may be the megabytes of an upload.
    qsizetype length = pattern.size();
    // Example: "<a>%@</a>" with {"x"} reserves 9 + 1 characters and gives "<a>x</a>".
    for (const QString& value : values)
        length += value.size();
    QString out;
    out.reserve(length);
    int from = 0;
    for (const QString& value : values) {
        const int at = pattern.indexOf(QLatin1String("%@"), from);
        out += QStringView(pattern).mid(from, at - from);
        out += value;
        from = at + 2;
    }
    // The text after the last place, or the whole pattern when no values are given.
    out += QStringView(pattern).mid(from);
    return out;
}

// Closes every accumulation item, so the four period fields are always sent, as nil.
const QString kAccumNilItems =
    QStringLiteral("<item><key xsi:type=\"xsd:string\">date_from</key><value xsi:nil=\"true\"/></item>\n"
                   "<item><key xsi:type=\"xsd:string\">date_to</key><value xsi:nil=\"true\"/></item>\n"
                   "<item><key xsi:type=\"xsd:string\">pay_period</key><value xsi:nil=\"true\"/></item>\n"
                   "<item><key xsi:type=\"xsd:string\">pay_period_sum</key><value xsi:nil=\"true\"/></item>\n");

// Sent in place of a place_id of "0" in accumulation items.
const QString kNilPlaceItem =
    QStringLiteral("<item><key xsi:type=\"xsd:string\">place_id</key><value xsi:nil=\"true\"/></item>\n");

// Fixed options sent as the params map of every record-list request.
const SoapMap kRecordListParams = {
    {"is_report", "boolean", "false"},
    {"is_show_duty", "boolean", "true"},
    {"r_period", "int", "6"},
    {"r_who", "int", "0"},
    {"r_how", "int", "1"},
    {"r_currency", "int", "0"},
    {"r_what", "int", "6"},
};

// The items of a map are written into the text being built, not made one by one and joined: an
// upload of a thousand records has some ten thousand of them.
void appendDictionaryItem(QString& out, const MapItem& item)
{
    // Key, type and value go in as given, so callers pass text that is already XML-safe; the type
    // follows the "xsd:" prefix.
    out += QLatin1String("<item>\n<key xsi:type=\"xsd:string\">");
    out += item.key;
    out += QLatin1String("</key>\n<value xsi:type=\"xsd:");
    out += item.type;
    out += QLatin1String("\">");
    out += item.value;
    out += QLatin1String("</value>\n</item>\n");
}

void appendMap(QString& out, const SoapMap& map, const QString& elementName)
{
    // Each map is an ns2:Map element named by the caller, "item" inside lists.
    out += QLatin1Char('<') + elementName + QLatin1String(" xsi:type=\"ns2:Map\">\n");
    for (const MapItem& item : map)
        appendDictionaryItem(out, item);
    out += QLatin1String("</") + elementName + QLatin1String(">\n");
}

QString mapListHead(qsizetype count)
{
    // Example: three maps give a declared type of ns2:Map[3].
    return QStringLiteral("<list soap-enc:arraytype=\"ns2:Map[%1]\" xsi:type=\"SOAP-ENC:Array\">\n").arg(count);
}

} // namespace

// Every request body is this head, then the UTF-8 core, then kEnvelopeTail.
const char* const RequestBuilder::kEnvelopeHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:lumora\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:ns2=\"http://xml.apache.org/xml-soap\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\n<SOAP-ENV:Body>\n";

const char* const RequestBuilder::kEnvelopeTail = "</SOAP-ENV:Body>\n</SOAP-ENV:Envelope>";

// --- fragments -------------------------------------------------------------------------------

QString RequestBuilder::requiredDictionaryItem(const MapItem& item)
{
    // The same text appendDictionaryItem writes, as a new string.
    QString out;
    appendDictionaryItem(out, item);
    return out;
}

QString RequestBuilder::requiredArrayDictionariesType(const SoapMap& map, const QString& elementName)
{
    QString out;
    appendMap(out, map, elementName);
    return out;
}

QString RequestBuilder::requiredListArrayDictionaries(const QList<SoapMap>& maps)
{
    // The declared count is the number of maps written below.
    QString out = mapListHead(maps.size());
    for (const SoapMap& map : maps)
        appendMap(out, map, QStringLiteral("item"));
    out += QLatin1String("</list>\n");
    return out;
}

QString RequestBuilder::requiredArrayStrings(const QStringList& ids)
{
    // Ids go in as given as xsd:int items, and the declared count is the list's size.
    QString out =
        QStringLiteral("<idList SOAP-ENC:arrayType=\"xsd:int[%1]\" xsi:type=\"SOAP-ENC:Array\">\n").arg(ids.size());
    for (const QString& id : ids)
        out += fill(QStringLiteral("<item xsi:type=\"xsd:int\">%@</item>\n"), {id});
    return out + QLatin1String("</idList>\n");
}

QString RequestBuilder::requiredListOfStrings(const QStringList& texts)
{
    // The escaping function is copied from the environment once, before the loop.
    const auto escape = ProtocolEnvironment::current().insertHTMLCodes;
    QString out =
        QStringLiteral("<list SOAP-ENC:arrayType=\"xsd:string[%1]\" xsi:type=\"SOAP-ENC:Array\">\n").arg(texts.size());
    for (const QString& text : texts)
        out += fill(QStringLiteral("<item xsi:type=\"xsd:string\">%@</item>\n"), {escape(text)});
    return out + QLatin1String("</list>\n");
}

// --- framing ---------------------------------------------------------------------------------

QString RequestBuilder::requiredChunk()
{
    // The current environment's credentials, read on every request.
    const Credentials credentials = ProtocolEnvironment::current().credentials();
    return requiredChunk(credentials.login, credentials.password);
}

QString RequestBuilder::requiredChunk(const QString& login, const QString& password)
{
    // Login and password are XML-escaped: an "&" or "<" in a password must not break the envelope.
    return fill(QStringLiteral("<apiId xsi:type=\"xsd:string\">%@</apiId>\n<login xsi:type=\"xsd:string\">%@</login>\n"
                               "<pass xsi:type=\"xsd:string\">%@</pass>\n"),
                {ProtocolEnvironment::current().apiId(), xmlEscaped(login), xmlEscaped(password)});
}

// Example: getCurrentRevision with no parameters gives <ns1:getCurrentRevision>, the credentials
// chunk, then </ns1:getCurrentRevision>.
QString RequestBuilder::coreWithCredentials(const QString& method, const QString& chunk, const QString& parameters)
{
    return fill(QStringLiteral("<ns1:%@>\n%@%@</ns1:%@>\n"), {method, chunk, parameters, method});
}

QString RequestBuilder::createSOAPMessageCore(const QString& method)
{
    return coreWithCredentials(method, requiredChunk(), QString());
}

QString RequestBuilder::createSOAPMessageCoreMessageCore(const QString& method, const QString& parameters)
{
    return coreWithCredentials(method, requiredChunk(), parameters);
}

UrlRequest RequestBuilder::makeRequestWithSOAPCore(const QString& core)
{
    UrlRequest request;
    // An empty or malformed address gives a URL that DataProvider::startConnection refuses.
    request.url = QUrl(ProtocolEnvironment::current().serverAddress());
    request.httpMethod = "POST";
    request.setHeader("User-Agent", getUserAgentCompound().toUtf8());
    const QByteArray utf8 = core.toUtf8();
    // One allocation for head, core and tail, as the core can be large.
    request.body.reserve(qsizetype(qstrlen(kEnvelopeHead)) + utf8.size() + qsizetype(qstrlen(kEnvelopeTail)));
    request.body.append(kEnvelopeHead).append(utf8).append(kEnvelopeTail);
    return request;
}

QString RequestBuilder::getUserAgentCompound()
{
    // Built once: the text stays the same for the life of the process.
    static const QString userAgent = [] {
        // May create and store the installation id on the first request; versions installed into
        // the environment later are not seen by this text.
        const ProtocolEnvironment env = ProtocolEnvironment::current();
        return fill(QStringLiteral("ver. %@, app. %@, %@ %@"),
                    {env.applicationVersion(), InstallationId::current(), env.systemName(), env.systemVersion()});
    }();
    return userAgent;
}

QUrl RequestBuilder::webHostUrl(const QString& path, const QString& query)
{
    // Only the scheme, host and port of the service address are kept; its path and query are
    // dropped.
    const QUrl service(ProtocolEnvironment::current().serverAddress());
    QUrl url;
    url.setScheme(service.scheme());
    url.setHost(service.host());
    // An address without a port gives -1, which leaves the port unset.
    url.setPort(service.port());
    url.setPath(path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

UrlRequest RequestBuilder::requestSendCrashReporter(const QString& formText)
{
    UrlRequest request;
    // A form post to the web host, not wrapped in SOAP; Content-Length is the size of the UTF-8
    // body.
    request.url = webHostUrl(QStringLiteral("/"), QStringLiteral("module=v2_start&action=ios_bug"));
    request.httpMethod = "POST";
    request.body = formText.toUtf8();
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setHeader("Content-Length", QByteArray::number(request.body.size()));
    return request;
}

// --- catalogue -------------------------------------------------------------------------------

UrlRequest RequestBuilder::getUserIdByLoginPassword(const QString& login, const QString& password)
{
    // The given login and password take the place of the environment's credentials in the chunk.
    return makeRequestWithSOAPCore(
        coreWithCredentials(QStringLiteral("getUserIdByLogin"), requiredChunk(login, password), QString()));
}

UrlRequest RequestBuilder::getUserRightAccess()
{
    return makeRequestWithSOAPCore(createSOAPMessageCore(QStringLiteral("getRightAccess")));
}

UrlRequest RequestBuilder::getCurrentRevision()
{
    return makeRequestWithSOAPCore(createSOAPMessageCore(QStringLiteral("getCurrentRevision")));
}

UrlRequest RequestBuilder::getChangeList(const QString& revision)
{
    return makeRequestWithSOAPCore(createSOAPMessageCoreMessageCore(
        QStringLiteral("getChangeList"),
        fill(QStringLiteral("<revision xsi:type=\"xsd:int\">%@</revision>\n"), {revision})));
}

UrlRequest RequestBuilder::idListRequest(const QString& method, const IdList& ids)
{
    // Without ids no idList is sent; an empty list sends an idList of size 0.
    return makeRequestWithSOAPCore(
        createSOAPMessageCoreMessageCore(method, ids ? requiredArrayStrings(*ids) : QString()));
}

UrlRequest RequestBuilder::getCategoryList(const IdList& ids)
{
    return idListRequest(QStringLiteral("getCategoryList"), ids);
}
UrlRequest RequestBuilder::getSourceList(const IdList& ids)
{
    return idListRequest(QStringLiteral("getSourceList"), ids);
}
UrlRequest RequestBuilder::getPlaceList(const IdList& ids)
{
    return idListRequest(QStringLiteral("getPlaceList"), ids);
}
UrlRequest RequestBuilder::getCurrencyList(const IdList& ids)
{
    return idListRequest(QStringLiteral("getCurrencyList"), ids);
}
UrlRequest RequestBuilder::getTagList(const IdList& ids)
{
    return idListRequest(QStringLiteral("getTagList"), ids);
}
UrlRequest RequestBuilder::getAccumList(const IdList& ids)
{
    return idListRequest(QStringLiteral("getAccumList"), ids);
}
UrlRequest RequestBuilder::getOrderList(const IdList& ids)
{
    return idListRequest(QStringLiteral("getOrderList"), ids);
}

UrlRequest RequestBuilder::getRecordList(const IdList& ids)
{
    // The fixed params map comes first, then the optional id list.
    const QString parameters = requiredArrayDictionariesType(kRecordListParams, QStringLiteral("params")) +
        (ids ? requiredArrayStrings(*ids) : QString());
    return makeRequestWithSOAPCore(createSOAPMessageCoreMessageCore(QStringLiteral("getRecordList"), parameters));
}

UrlRequest RequestBuilder::mapListRequest(const QString& method, const QList<SoapMap>& maps)
{
    return makeRequestWithSOAPCore(createSOAPMessageCoreMessageCore(method, requiredListArrayDictionaries(maps)));
}

UrlRequest RequestBuilder::setPlaceList(const QList<SoapMap>& maps)
{
    return mapListRequest(QStringLiteral("setPlaceList"), maps);
}
UrlRequest RequestBuilder::setCurrencyList(const QList<SoapMap>& maps)
{
    return mapListRequest(QStringLiteral("setCurrencyList"), maps);
}
UrlRequest RequestBuilder::setRecordList(const QList<SoapMap>& maps)
{
    return mapListRequest(QStringLiteral("setRecordList"), maps);
}

UrlRequest RequestBuilder::setAccumList(const QList<SoapMap>& maps)
{
    QString list = mapListHead(maps.size());
    for (const SoapMap& map : maps) {
        // Written here rather than through appendMap, so single items can be swapped and the nil
        // items appended.
        list += QLatin1String("<item xsi:type=\"ns2:Map\">\n");
        for (const MapItem& item : map) {
            // A place_id of "0" is sent as nil rather than as a number; other items go in as
            // given.
            if (item.key == QLatin1String("place_id") && item.value == QLatin1String("0"))
                list += kNilPlaceItem;
            else
                appendDictionaryItem(list, item);
        }
        // The nil period items come after the caller's items in every map.
        list += kAccumNilItems + QLatin1String("</item>\n");
    }
    list += QLatin1String("</list>\n");
    return makeRequestWithSOAPCore(createSOAPMessageCoreMessageCore(QStringLiteral("setAccumList"), list));
}

UrlRequest RequestBuilder::deleteObjectObjType(const QString& objectId, const QString& objectType)
{
    // The id as xsd:integer and the type as xsd:string, both written as given.
    return makeRequestWithSOAPCore(createSOAPMessageCoreMessageCore(
        QStringLiteral("deleteObject"),
        fill(QStringLiteral("<id xsi:type=\"xsd:integer\">%@</id>\n<type xsi:type=\"xsd:string\">%@</type>\n"),
             {objectId, objectType})));
}

UrlRequest RequestBuilder::getBalance()
{
    // Uses the current local date.
    return getBalance(QDate::currentDate());
}

UrlRequest RequestBuilder::getBalance(const QDate& date)
{
    // The date goes as yyyy-MM-dd, with zero-padded month and day, in a one-item params map.
    return makeRequestWithSOAPCore(createSOAPMessageCoreMessageCore(
        QStringLiteral("getBalance"),
        fill(QStringLiteral("<params xsi:type=\"ns2:Map\">\n<item>\n<key xsi:type=\"xsd:string\">restDate</key>\n"
                            "<value xsi:type=\"xsd:string\">%@</value>\n</item>\n</params>\n"),
             {date.toString(QStringLiteral("yyyy-MM-dd"))})));
}

UrlRequest RequestBuilder::parseTextData(const QStringList& texts)
{
    const TextImportDefaults ids = ProtocolEnvironment::current().textImportDefaults();
    // Unset defaults go as -1; the numeric ids are written into xsd:string elements, and the texts
    // follow them.
    const QString parameters = QStringLiteral("<defPlaceFromId xsi:type=\"xsd:string\">%1</defPlaceFromId>\n"
                                              "<defCatId xsi:type=\"xsd:string\">%2</defCatId>\n"
                                              "<defSrcId xsi:type=\"xsd:string\">%3</defSrcId>\n"
                                              "<defPlaceToId xsi:type=\"xsd:string\">%4</defPlaceToId>\n")
                                   .arg(ids.place)
                                   .arg(ids.category)
                                   .arg(ids.source)
                                   .arg(ids.placeTo) +
        requiredListOfStrings(texts);
    return makeRequestWithSOAPCore(createSOAPMessageCoreMessageCore(QStringLiteral("parseTextData"), parameters));
}
