// Readers over the parameter tree of a SOAP call.
#include "service/SoapRequest.h"

// Linear search by exact name, prefix included. With repeated names the first one wins.
const SoapNode* SoapNode::child(const QString& childName) const
{
    for (const SoapNode& node : children) {
        if (node.name == childName)
            return &node;
    }
    return nullptr;
}

FieldMap SoapNode::toMap() const
{
    FieldMap map;
    for (const SoapNode& item : children) {
        const SoapNode* key = item.child("key");
        const SoapNode* value = item.child("value");
        // An item with another name, without a key or value, or with a nil value is skipped. Keys
        // are trimmed, while values are kept as written.
        if (item.name != "item" || !key || !value || value->nil)
            continue;
        map.insert(key->text.trimmed(), value->text);
    }
    return map;
}

std::vector<FieldMap> SoapNode::toListOfMaps() const
{
    std::vector<FieldMap> maps;
    for (const SoapNode& item : children) {
        // Children with other names are ignored; each item's own children are read as a map.
        if (item.name == "item")
            maps.push_back(item.toMap());
    }
    return maps;
}

QStringList SoapNode::toStrings() const
{
    QStringList strings;
    for (const SoapNode& item : children) {
        if (item.name == "item")
            strings.append(item.text);
    }
    return strings;
}

const SoapNode* SoapRequest::param(const QString& name) const
{
    for (const SoapNode& node : params) {
        if (node.name == name)
            return &node;
    }
    return nullptr;
}

QString SoapRequest::text(const QString& name) const
{
    const SoapNode* node = param(name);
    return node ? node->text : QString();
}

std::optional<QList<qint64>> SoapRequest::idList() const
{
    const SoapNode* list = param("idList");
    // A missing idList gives nullopt, while a present but empty one gives an empty list; callers
    // treat the two differently. Traced: items "7", " 12 " and "x" give {7, 12}.
    if (!list)
        return std::nullopt;
    QList<qint64> ids;
    for (const QString& text : list->toStrings()) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}
