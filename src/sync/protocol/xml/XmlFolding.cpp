#include "sync/protocol/xml/XmlFolding.h"

#include <QHash>

const QString XmlFolding::kNoNodeName = QStringLiteral("No_NodeName_In_NodeDict");

namespace {

bool isList(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList;
}

bool isMap(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

} // namespace

XmlFolding::XmlFolding(QString keyName, QString valueName, QString arrayItemSign)
    : keyName_(std::move(keyName))
    , valueName_(std::move(valueName))
    , arrayItemSign_(std::move(arrayItemSign))
{
}

QVariant XmlFolding::parseNodeArray(std::vector<NodeDescription>& nodes) const
{
    QVariantMap result;
    // Names given more than once collect their values here, in document order. A value that
    // is itself an array (a folded list below) stays one element, never merged with siblings.
    QHash<QString, QVariantList> collected;
    for (NodeDescription& node : nodes) {
        const QString name = node.name.isEmpty() ? kNoNodeName : node.name;
        QVariant value = parseNodeDict(node).value_or(QVariant());
        node = NodeDescription(); // consumed: its memory goes back at once
        if (auto repeated = collected.find(name); repeated != collected.end())
            repeated->append(std::move(value));
        else if (result.contains(name))
            collected.insert(name, QVariantList{result.take(name), std::move(value)});
        else
            result.insert(name, std::move(value));
    }
    nodes.clear();
    for (auto it = collected.begin(); it != collected.end(); ++it)
        result.insert(it.key(), std::move(it.value()));

    auto items = result.find(arrayItemSign_);
    if (items != result.end() && !collected.contains(arrayItemSign_))
        *items = QVariantList{*items};

    if (result.size() != 1)
        return result;
    const QString onlyName = result.firstKey();
    const QVariant only = result.first();
    if (isList(only)) {
        if (keyName_.isEmpty() || valueName_.isEmpty())
            return only;
        if (const auto map = mapped(only.toList()))
            return *map;
        return only;
    }
    if (onlyName == kNoNodeName)
        return only;
    return result;
}

std::optional<QVariantMap> XmlFolding::mapped(const QVariantList& items) const
{
    QVariantMap out;
    for (const QVariant& item : items) {
        if (!isMap(item))
            return std::nullopt;
        const QVariantMap pair = item.toMap();
        if (pair.size() != 2 || !pair.contains(keyName_) || !pair.contains(valueName_))
            return std::nullopt;
        const QVariant key = pair.value(keyName_);
        if (key.typeId() != QMetaType::QString || out.contains(key.toString()))
            return std::nullopt;
        out.insert(key.toString(), pair.value(valueName_));
    }
    return out;
}

std::optional<QVariant> XmlFolding::parseNodeDict(NodeDescription& node) const
{
    if (node.isFolded)
        return node.foldedValue;
    std::optional<QVariant> children;
    if (!node.children.empty()) {
        QVariant folded = parseNodeArray(node.children);
        const bool emptyText = folded.typeId() == QMetaType::QString && folded.toString().isEmpty();
        if (!emptyText)
            children = std::move(folded);
    }
    const bool hasText = !node.content.isEmpty();
    if (hasText && children)
        return QVariant(
            QVariantMap{{QStringLiteral("nodeContent"), node.content}, {QStringLiteral("childs"), *children}});
    if (hasText)
        return QVariant(node.content);
    return children;
}

bool XmlFolding::pruneNulls(QVariant& value)
{
    // In place: the folded tree is owned by the caller alone, so nothing is copied.
    if (isList(value)) {
        auto& items = *static_cast<QVariantList*>(value.data());
        qsizetype kept = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (pruneNulls(items[i])) {
                if (kept != i)
                    items[kept] = std::move(items[i]);
                ++kept;
            }
        }
        items.resize(kept);
        if (items.isEmpty())
            value = QVariant();
    } else if (isMap(value)) {
        auto& entries = *static_cast<QVariantMap*>(value.data());
        for (auto it = entries.begin(); it != entries.end();)
            it = pruneNulls(it.value()) ? std::next(it) : entries.erase(it);
        if (entries.isEmpty())
            value = QVariant();
    }
    return value.isValid();
}
