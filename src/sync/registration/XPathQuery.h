#pragma once
// The XPath queries of the registration path: every node an expression finds, described as a
// dictionary ("nodeName", "nodeContent", "nodeAttributeArray", "nodeChildArray", each present
// only when it has a value). The reply is read as every reply is (XmlDocument: no DTD, no
// entities, no network); no namespace prefix is registered, so callers rewrite prefixes first.
#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

struct _xmlNode;

// Nothing when the data are not a readable XML document or the expression yields no node set.
std::optional<QVariantList> queryXMLData(const QByteArray& data, const QString& expression);
// Nothing for a text node, whose trimmed content is joined into the parent's "nodeContent".
std::optional<QVariantMap> dictionaryForXMLNode(_xmlNode* node, QVariantMap* parent);
