// Posting to the stand-in and folding its replies as the application does.
#include "StandinClient.h"

#include <httplib.h>

#include <QXmlStreamReader>
#include <vector>

namespace {

// Holds a parsed element tree with local names only, because QXmlStreamReader::name drops the
// prefix. As a result, find matches "Fault" whichever prefix the reply uses.
struct Node {
    QString name;
    QString text;
    std::vector<Node> children;
};

// The reader must stand on a StartElement. readNode consumes everything up to the matching
// EndElement, recursing into child elements. Text is appended across chunks, including whitespace
// between children, which fold later trims.
Node readNode(QXmlStreamReader& reader)
{
    Node node{reader.name().toString(), {}, {}};
    while (reader.readNext() != QXmlStreamReader::EndElement && !reader.atEnd()) {
        if (reader.isStartElement())
            node.children.push_back(readNode(reader));
        else if (reader.isCharacters())
            node.text += reader.text();
    }
    return node;
}

// Searches depth-first, checking the node itself before its children, and returns the first
// element found in document order.
const Node* find(const Node& node, const QString& name)
{
    if (node.name == name)
        return &node;
    for (const Node& child : node.children) {
        if (const Node* found = find(child, name))
            return found;
    }
    return nullptr;
}

// A pair is exactly two children named key then value. Any other count, order or name makes the
// item a plain list entry.
bool isPair(const Node& item)
{
    return item.children.size() == 2 && item.children[0].name == "key" && item.children[1].name == "value";
}

// A leaf becomes its trimmed text, or a null QVariant when that text is empty. Children that are
// all pairs become a map: <item><key>a</key><value>1</value></item> folds to {"a":"1"}. With a
// repeated key, insert lets the last value win. Any other set of children becomes a list in
// document order.
QVariant fold(const Node& node)
{
    if (node.children.empty()) {
        const QString text = node.text.trimmed();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    const bool allPairs = std::all_of(node.children.begin(), node.children.end(), isPair);
    if (allPairs) {
        QVariantMap map;
        for (const Node& item : node.children)
            map.insert(item.children[0].text.trimmed(), fold(item.children[1]));
        return map;
    }
    QVariantList list;
    for (const Node& item : node.children)
        list.append(fold(item));
    return list;
}

} // namespace

SoapReply postSoap(int port, const QString& method, const QByteArray& body, const std::string& userAgent)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    SoapReply reply;
    // Always named: the library would otherwise send a User-Agent of its own.
    const httplib::Headers headers{{"User-Agent", userAgent}};
    const auto result = client.Post("/soap/", headers, body.constData(), static_cast<size_t>(body.size()), "text/xml");
    // When no HTTP reply arrives, delivered stays false and every other field keeps its default.
    if (!result)
        return reply;
    reply.delivered = true;
    reply.status = result->status;
    reply.body = QByteArray::fromStdString(result->body);

    QXmlStreamReader reader(reply.body);
    // Skips the prolog and any whitespace to reach the root element. A body with no element
    // returns with wellFormed still false.
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    if (reader.atEnd())
        return reply;
    const Node root = readNode(reader);
    // This only covers errors met while reading the root element; anything after it is not read.
    reply.wellFormed = !reader.hasError();
    if (!reply.wellFormed)
        return reply;
    // Fault and result are searched independently, so a reply containing both fills both.
    if (const Node* fault = find(root, "Fault")) {
        const Node* code = find(*fault, "faultcode");
        const Node* string = find(*fault, "faultstring");
        reply.faultCode = code ? code->text : QString();
        reply.faultString = string ? string->text : QString();
    }
    // The result element is named after the method, as in getTagListReturn. The first such element
    // found is folded.
    if (const Node* result = find(root, method + "Return")) {
        reply.hasResult = true;
        reply.result = fold(*result);
    }
    return reply;
}

QString replaceHtmlCodes(const QString& text)
{
    QString decoded = text;
    // The order of replacements matters. Because &amp; goes last, "&amp;lt;" ends as "&lt;" rather
    // than "<". The first pattern consumes a leading backslash together with the apostrophe
    // entity.
    decoded.replace("\\&#039;", "'")
        .replace("&quot;", "\"")
        .replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&amp;", "&");
    return decoded;
}

void StandinTest::SetUp()
{
    // If the service does not start, ASSERT in SetUp skips the test body.
    ASSERT_TRUE(service.start());
}

void StandinTest::addFamilyOfTwo()
{
    // Boris joins the family recorded on Anna's user. The test stops when addUser returns 0.
    const qint64 anna = service.createAccount(kAnna, kPassword, "Anna");
    familyId = service.user(anna)->familyId;
    ASSERT_NE(service.addUser({0, kBoris, kPassword, "Boris", familyId}), 0);
}

SoapReply StandinTest::call(const QString& method, const QString& params, const QString& login, const QString& password)
{
    // Uses postSoap's default User-Agent, so these calls are never refused for lacking one.
    return postSoap(service.port(), method, EnvelopeTexts::envelope(method, login, password, params).toUtf8());
}

// Plain HTTP without SOAP parsing. Only delivered, status and body are filled; wellFormed, fault
// and result keep their defaults.
SoapReply StandinTest::post(const std::string& path, const std::string& body, const std::string& contentType)
{
    httplib::Client client("127.0.0.1", service.port());
    SoapReply reply;
    const auto result = client.Post(path, body, contentType);
    if (result) {
        reply.delivered = true;
        reply.status = result->status;
        reply.body = QByteArray::fromStdString(result->body);
    }
    return reply;
}
