// Request texts of the catalogue, byte for byte.
#include "EnvelopeTexts.h"

namespace EnvelopeTexts {

namespace {

// The head ends with the opening Body tag and a newline; every request starts with it verbatim.
const QString kHead = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:lumora\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:ns2=\"http://xml.apache.org/xml-soap\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\n<SOAP-ENV:Body>\n");
// No trailing newline; registration() appends one itself.
const QString kTail = QStringLiteral("</SOAP-ENV:Body>\n</SOAP-ENV:Envelope>");

// The type becomes xsd:<type>: {"sort","int","3"} gives <value xsi:type="xsd:int">3</value>. Keys
// and values are inserted as given, without insertHtmlCodes.
QString mapItem(const MapItem& item)
{
    return QStringLiteral(
               "<item>\n<key xsi:type=\"xsd:string\">%1</key>\n<value xsi:type=\"xsd:%2\">%3</value>\n</item>\n")
        .arg(item.key, item.type, item.value);
}

QString nilItem(const QString& key)
{
    // A nil item is written on a single line, unlike the multi-line layout of mapItem.
    return QStringLiteral("<item><key xsi:type=\"xsd:string\">%1</key><value xsi:nil=\"true\"/></item>\n").arg(key);
}

// The list of maps; in the purchase form a place "0" is a nil item and every map ends with
// four fixed nil items.
QString mapList(const std::vector<Map>& maps, bool accumForm)
{
    // The array header is written as "soap-enc:arraytype" in lower case, while idList and
    // stringList use "SOAP-ENC:arrayType"; both are kept as they are. The count is the number of
    // maps.
    QString text =
        QStringLiteral("<list soap-enc:arraytype=\"ns2:Map[%1]\" xsi:type=\"SOAP-ENC:Array\">\n").arg(maps.size());
    for (const Map& map : maps) {
        text += QStringLiteral("<item xsi:type=\"ns2:Map\">\n");
        for (const MapItem& item : map)
            text += (accumForm && item.key == "place_id" && item.value == "0") ? nilItem(item.key) : mapItem(item);
        if (accumForm) {
            // The four nil items follow the map's own items, in this order, for every map.
            for (const char* key : {"date_from", "date_to", "pay_period", "pay_period_sum"})
                text += nilItem(QString::fromLatin1(key));
        }
        text += QStringLiteral("</item>\n");
    }
    return text + QStringLiteral("</list>\n");
}

} // namespace

QString envelope(const QString& method, const QString& login, const QString& password, const QString& params,
                 const QString& apiId)
{
    // The multi-argument arg() fills %1 to %3 in one pass, so a login or password that itself
    // contains "%2" is not substituted again.
    const QString chunk =
        QStringLiteral("<apiId xsi:type=\"xsd:string\">%1</apiId>\n<login xsi:type=\"xsd:string\">%2</login>\n"
                       "<pass xsi:type=\"xsd:string\">%3</pass>\n")
            .arg(apiId, login, password);
    // params is spliced in unchanged, so callers pass text already built by the helpers below.
    return kHead + QStringLiteral("<ns1:%1>\n").arg(method) + chunk + params +
        QStringLiteral("</ns1:%1>\n").arg(method) + kTail;
}

QString registration(const QString& email, const QString& name, const QString& lang)
{
    // Registration sends the fixed apiId "vqm_cli" and a name and language instead of a password.
    return kHead +
        QStringLiteral("<ns1:userRegister>\n<apiId xsi:type=\"xsd:string\">vqm_cli</apiId>\n"
                       "<login xsi:type=\"xsd:string\">%1</login>\n<name xsi:type=\"xsd:string\">%2</name>\n"
                       "<lang xsi:type=\"xsd:string\">%3</lang>\n</ns1:userRegister>\n")
            .arg(email, name, lang) +
        kTail + QStringLiteral("\n");
}

QString idList(const QList<qint64>& ids)
{
    // The header's count comes from ids.size(); each id is typed xsd:int.
    QString text =
        QStringLiteral("<idList SOAP-ENC:arrayType=\"xsd:int[%1]\" xsi:type=\"SOAP-ENC:Array\">\n").arg(ids.size());
    for (qint64 id : ids)
        text += QStringLiteral("<item xsi:type=\"xsd:int\">%1</item>\n").arg(id);
    return text + QStringLiteral("</idList>\n");
}

QString listOfMaps(const std::vector<Map>& maps)
{
    return mapList(maps, false);
}

QString accumList(const std::vector<Map>& maps)
{
    return mapList(maps, true);
}

QString stringList(const QStringList& texts)
{
    QString text =
        QStringLiteral("<list SOAP-ENC:arrayType=\"xsd:string[%1]\" xsi:type=\"SOAP-ENC:Array\">\n").arg(texts.size());
    for (const QString& item : texts)
        text += QStringLiteral("<item xsi:type=\"xsd:string\">%1</item>\n").arg(insertHtmlCodes(item));
    return text + QStringLiteral("</list>\n");
}

QString revision(const QString& value)
{
    return QStringLiteral("<revision xsi:type=\"xsd:int\">%1</revision>\n").arg(value);
}

QString deleteObject(qint64 id, const QString& type)
{
    // The id is typed xsd:integer here, not xsd:int as in idList.
    return QStringLiteral("<id xsi:type=\"xsd:integer\">%1</id>\n<type xsi:type=\"xsd:string\">%2</type>\n")
        .arg(id)
        .arg(type);
}

QString balanceParams(const QString& date)
{
    // One restDate item, e.g. "2024-03-20", for getBalance.
    return QStringLiteral("<params xsi:type=\"ns2:Map\">\n") + mapItem({"restDate", "string", date}) +
        QStringLiteral("</params>\n");
}

QString recordListParams()
{
    // These items are written in this fixed order, which the byte-exact texts rely on.
    const Map params{{"is_report", "boolean", "false"},
                     {"is_show_duty", "boolean", "true"},
                     {"r_period", "int", "6"},
                     {"r_who", "int", "0"},
                     {"r_how", "int", "1"},
                     {"r_currency", "int", "0"},
                     {"r_what", "int", "6"}};
    QString text = QStringLiteral("<params xsi:type=\"ns2:Map\">\n");
    for (const MapItem& item : params)
        text += mapItem(item);
    return text + QStringLiteral("</params>\n");
}

QString parseDefaults(qint64 placeFrom, qint64 category, qint64 source, qint64 placeTo)
{
    // The ids are sent as xsd:string; an unset -1 is written as "-1".
    return QStringLiteral("<defPlaceFromId xsi:type=\"xsd:string\">%1</defPlaceFromId>\n"
                          "<defCatId xsi:type=\"xsd:string\">%2</defCatId>\n"
                          "<defSrcId xsi:type=\"xsd:string\">%3</defSrcId>\n"
                          "<defPlaceToId xsi:type=\"xsd:string\">%4</defPlaceToId>\n")
        .arg(placeFrom)
        .arg(category)
        .arg(source)
        .arg(placeTo);
}

QString insertHtmlCodes(const QString& text)
{
    QString escaped = text;
    // "&" is replaced first, so the entities added by later replacements are not escaped again. An
    // apostrophe becomes a backslash followed by &#039;, e.g. "a'b" gives "a\&#039;b".
    escaped.replace("&", "&amp;")
        .replace("<", "&lt;")
        .replace(">", "&gt;")
        .replace("'", "\\&#039;")
        .replace("\"", "&quot;");
    return escaped;
}

} // namespace EnvelopeTexts
