#pragma once
// Turns a SOAP reply into plain values (see XmlFolding): reads the bytes with libxml2 (see
// XmlDocument for the strict, closed reading), selects elements with an XPath expression,
// describes the selected subtrees and folds them. An instance is used from one thread at a time.
//
// Results: an empty optional is "nothing" (no such element, or not readable); an invalid
// QVariant is a null value (the element exists but carries nothing); otherwise a QString,
// QVariantMap or QVariantList.
#include "sync/protocol/xml/NodeDescription.h"
#include "sync/protocol/xml/XmlDocument.h"
#include "sync/protocol/xml/XmlFolding.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class XMLParsing {
public:
    XMLParsing();

    // Ignored when the URI is empty.
    void registerNameSpaceUri(const QString& prefix, const QString& uri);
    // Sets the key/value names of list items; with either name empty no list is mapped.
    void setMappingKeyNameValueName(const QString& keyName, const QString& valueName);

    std::optional<QVariant> parseXmlXPathExpression(const QByteArray& xml, const QString& xpath);
    // The elements named (prefix allowed) anywhere in the reply; a dictionary with exactly one
    // key gives the value under that key.
    std::optional<QVariant> parseXmlNodeName(const QByteArray& xml, const QString& nodeName);
    // The same on a reply read once for several lookups. A lookup in the node-freeing mode
    // uses the document up, so it comes last.
    std::optional<QVariant> parseXmlXPathExpression(XmlDocument& document, const QString& xpath);
    std::optional<QVariant> parseXmlNodeName(XmlDocument& document, const QString& nodeName);

    // The folding of descriptions made elsewhere (a reply folded from the parser's events), the
    // same as parseXmlNodeName gives for the elements so described; the list is consumed.
    std::optional<QVariant> parseDescribedNodeName(std::vector<NodeDescription>& nodes) const;
    // The folding this parser applies, with its key, value and item names.
    XmlFolding folding() const { return XmlFolding(keyName_, valueName_, arrayItemSign_); }

    void setIsAdmitEmptyNodes(bool admit) { isAdmitEmptyNodes_ = admit; }
    bool isAdmitEmptyNodes() const { return isAdmitEmptyNodes_; }
    void setArrayItemSign(const QString& sign) { arrayItemSign_ = sign; }
    // Replies longer than this are converted while freeing the document as it goes; 0 = never.
    void setFreeMemoryUpLimit(quint64 bytes) { freeMemoryUpLimit_ = bytes; }
    quint64 freeMemoryUpLimit() const { return freeMemoryUpLimit_; }

private:
    QVariant foldMatches(std::vector<NodeDescription>& nodes) const;
    static std::optional<QVariant> onlyValueOf(std::optional<QVariant> result);
    std::optional<std::vector<NodeDescription>> nodesFromXMLData(XmlDocument& document, const QString& xpath,
                                                                 const XmlFolding& folding);

    QMap<QString, QString> namespaces_;
    QString keyName_ = QStringLiteral("key");
    QString valueName_ = QStringLiteral("value");
    bool isCleanNodes_ = false;
    bool isAdmitEmptyNodes_ = false;
    QString arrayItemSign_ = QStringLiteral("item");
    quint64 freeMemoryUpLimit_ = 0;
};
