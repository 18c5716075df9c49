/*
 * Folds described or streamed XML nodes into QVariant values. The children of a node gather in a
 * Siblings list, where a run of null children of one name is counted rather than stored. foldInto
 * turns a node holding exactly a key child and a value child into a pair, and fold groups siblings
 * by name into a map, a list per repeated or item-named name, or a plain dictionary when every
 * sibling is a pair with a distinct key. gather walks NodeDescription trees depth first, takes
 * already folded nodes as they are and empties them as it goes; pruneNulls and pruneNullsInItems
 * remove invalid values afterwards.
 */
#include "sync/protocol/xml/XmlFolding.h"

#include <algorithm>
#include <numeric>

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

void XmlFolding::Siblings::add(const QString& name, QVariant value)
{
    // Unnamed nodes, text or CDATA, are kept under kNoNodeName, which fold unwraps when it is the
    // only name.
    const QString& kept = name.isEmpty() ? kNoNodeName : name;
    // A run of null siblings of one name becomes one entry with a count: three empty <a/> in a row
    // give one child with times 3, which fold expands back into three invalid list entries.
    if (!value.isValid() && !children_.empty()) {
        Child& last = children_.back();
        if (!last.isPair && !last.value.isValid() && last.name == kept) {
            ++last.times;
            return;
        }
    }
    children_.push_back({kept, std::move(value), {}, false});
}

QVariant XmlFolding::parseNodeArray(std::vector<NodeDescription>& nodes) const
{
    Siblings siblings;
    gather(nodes, siblings);
    return fold(siblings);
}

void XmlFolding::gather(std::vector<NodeDescription>& nodes, Siblings& into) const
{
    into.reserve(nodes.size());
    for (NodeDescription& node : nodes) {
        if (node.isFolded) {
            // A folded node adds its value, or a null child when it folded to nothing.
            into.add(node.name, node.foldedValue.value_or(QVariant()));
        } else {
            Siblings children;
            gather(node.children, children);
            foldInto(into, node.name, node.content, children);
        }
        // Each node is reset as soon as it is gathered, so the description's memory is released
        // node by node during the fold rather than after it.
        node = NodeDescription(); // consumed: its memory goes back at once
    }
    nodes.clear();
}

std::optional<QVariant> XmlFolding::parseNodeDict(NodeDescription& node) const
{
    // A node that is already folded returns its stored value without being folded again.
    if (node.isFolded)
        return node.foldedValue;
    Siblings children;
    gather(node.children, children);
    return foldNode(node.content, children);
}

std::optional<QVariant> XmlFolding::foldNode(const QString& content, Siblings& children) const
{
    std::optional<QVariant> folded;
    if (!children.isEmpty()) {
        folded = fold(children);
        // Children that fold to an empty string are dropped, so a node with neither text nor other
        // children gives an empty optional.
        if (folded->typeId() == QMetaType::QString && folded->toString().isEmpty())
            folded.reset(); // children that fold to an empty text add nothing
    }
    const bool hasText = !content.isEmpty();
    if (hasText && folded)
        return QVariant(QVariantMap{{QStringLiteral("nodeContent"), content}, {QStringLiteral("childs"), *folded}});
    if (hasText)
        return QVariant(content);
    return folded;
}

void XmlFolding::foldInto(Siblings& parent, const QString& name, const QString& content, Siblings& children) const
{
    // A node of a key text and a value, nothing else, folds to the dictionary of the two.
    auto& kids = children.children_;
    // No text of its own, exactly two children each seen once, a non-empty key name, and key,
    // value and item names all different, so a pair can never be taken for a list item.
    if (content.isEmpty() && kids.size() == 2 && kids[0].times == 1 && kids[1].times == 1 && !keyName_.isEmpty() &&
        keyName_ != valueName_ && keyName_ != arrayItemSign_ && valueName_ != arrayItemSign_) {
        const bool keyFirst = kids[0].name == keyName_ && kids[1].name == valueName_;
        const bool keyLast = kids[1].name == keyName_ && kids[0].name == valueName_;
        Siblings::Child& key = kids[keyFirst ? 0 : 1];
        // The key must be a plain string and not itself a pair:
        // <e><key>k</key><value>5</value></e> becomes a pair child named e, key "k", value "5".
        if ((keyFirst || keyLast) && !key.isPair && key.value.typeId() == QMetaType::QString) {
            Siblings::Child pair{name.isEmpty() ? kNoNodeName : name, valueOf(std::move(kids[keyFirst ? 1 : 0])),
                                 key.value.toString(), true};
            parent.children_.push_back(std::move(pair));
            kids.clear();
            return;
        }
    }
    // Otherwise a node that folds to nothing is added as a null child, which add may merge into a
    // null run just before it.
    parent.add(name, foldNode(content, children).value_or(QVariant()));
}

QVariant XmlFolding::valueOf(Siblings::Child&& child) const
{
    if (!child.isPair)
        return std::move(child.value);
    // A pair that does not end up in a mapped dictionary becomes the map of its key and value
    // under the configured names.
    return QVariantMap{{keyName_, std::move(child.key)}, {valueName_, std::move(child.value)}};
}

std::optional<QVariantMap> XmlFolding::mappedPairs(std::vector<Siblings::Child>::const_iterator first,
                                                   std::vector<Siblings::Child>::const_iterator last) const
{
    QVariantMap out;
    for (auto it = first; it != last; ++it) {
        // A child that is not a pair, or a key seen before, abandons the shortcut, and fold goes
        // on to group by name.
        if (!it->isPair || out.contains(it->key))
            return std::nullopt;
        out.insert(it->key, it->value);
    }
    return out;
}

QVariant XmlFolding::fold(Siblings& siblings) const
{
    // Each name once, in the dictionary's order; a name given more than once collects its values
    // in document order. A value that is itself an array (a folded list below) stays one element,
    // never merged with siblings.
    auto& children = siblings.children_;
    const auto byName = [](const auto& a, const auto& b) { return a.name < b.name; };
    // stable_sort keeps document order within each name, which the collected lists rely on;
    // siblings already in order are not sorted again.
    if (!std::is_sorted(children.begin(), children.end(), byName))
        std::stable_sort(children.begin(), children.end(), byName);
    const auto endOfName = [&](auto first) {
        return std::find_if(first, children.end(), [&](const auto& child) { return child.name != first->name; });
    };
    const bool mapping = !keyName_.isEmpty() && !valueName_.isEmpty();

    // The common list of key/value items, folded without making each item a dictionary first.
    if (mapping && !children.empty() && endOfName(children.begin()) == children.end() &&
        (children.size() > 1 || children.front().name == arrayItemSign_)) {
        if (auto map = mappedPairs(children.begin(), children.end())) {
            children.clear();
            return *std::move(map);
        }
    }

    std::vector<std::pair<QString, QVariant>> named;
    for (auto first = children.begin(); first != children.end();) {
        const auto last = endOfName(first);
        // "item" children are an array even when there is one.
        if (last - first == 1 && first->times == 1 && first->name != arrayItemSign_) {
            named.emplace_back(std::move(first->name), valueOf(std::move(*first)));
        } else {
            QVariantList values;
            values.reserve(std::accumulate(first, last, qsizetype(0),
                                           [](qsizetype sum, const auto& child) { return sum + child.times; }));
            for (auto it = first; it != last; ++it) {
                // A null run counted n times gives n-1 invalid entries here and its own invalid
                // value just after.
                values.insert(values.size(), it->times - 1, QVariant());
                values.append(valueOf(std::move(*it)));
            }
            named.emplace_back(std::move(first->name), std::move(values));
        }
        first = last;
    }
    children.clear();

    // A lone list is unwrapped: the result is the list itself, or a dictionary when mapping is on
    // and every item is a key/value map with a distinct key.
    if (named.size() == 1) {
        auto& [onlyName, only] = named.front();
        if (isList(only)) {
            if (!mapping)
                return std::move(only);
            if (auto map = mapped(only.toList()))
                return *std::move(map);
            return std::move(only);
        }
        // A lone unnamed value, such as a CDATA node's text, is returned without its placeholder
        // name.
        if (onlyName == kNoNodeName)
            return std::move(only);
    }
    QVariantMap result;
    for (auto& [name, value] : named)
        result.insert(result.cend(), std::move(name), std::move(value)); // in order: each goes last
    return result;
}

std::optional<QVariantMap> XmlFolding::mapped(const QVariantList& items) const
{
    QVariantMap out;
    for (const QVariant& item : items) {
        if (!isMap(item))
            return std::nullopt;
        const QVariantMap pair = item.toMap();
        // Each item must be a map of exactly the key and value names with a string key, and keys
        // must not repeat; any other item keeps the list as it is.
        if (pair.size() != 2 || !pair.contains(keyName_) || !pair.contains(valueName_))
            return std::nullopt;
        const QVariant key = pair.value(keyName_);
        if (key.typeId() != QMetaType::QString || out.contains(key.toString()))
            return std::nullopt;
        out.insert(key.toString(), pair.value(valueName_));
    }
    return out;
}

bool XmlFolding::pruneNulls(QVariant& value)
{
    // In place: the folded tree is owned by the caller alone, so nothing is copied.
    if (isList(value)) {
        // Works on the list inside the variant through data(), moving kept items forward over
        // pruned ones and cutting the tail, then makes the variant invalid if nothing is left.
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
    // Whether anything is left: an emptied list or map has become invalid, so its parent drops it
    // in turn.
    return value.isValid();
}

void XmlFolding::pruneNullsInItems(QVariant& value)
{
    // An item that prunes to nothing becomes an empty map instead of being removed, so the
    // container keeps its positions and keys.
    const auto prune = [](QVariant& item) {
        if (!pruneNulls(item))
            item = QVariantMap();
    };
    if (isList(value)) {
        for (QVariant& item : *static_cast<QVariantList*>(value.data()))
            prune(item);
    } else if (isMap(value)) {
        for (QVariant& item : *static_cast<QVariantMap*>(value.data()))
            prune(item);
    }
}
