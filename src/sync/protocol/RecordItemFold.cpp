/*
 * Folds one libxml2 item of a key/value answer into its key and a map of its fields, reading the
 * node tree directly. An item must be an element with one key child and one value child; the
 * value's children are in turn key/value pairs whose texts become field names and values. Any
 * other shape, an empty key, a repeated name or content that is not a single text node makes fold
 * give nothing. Field names are cached by their raw bytes in fieldKeys_.
 */
#include "sync/protocol/RecordItemFold.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>

namespace {

// Past this many distinct names, new names are still folded but no longer stored.
constexpr size_t kCachedFieldKeys = 64;

bool isNamed(const xmlNode* node, const QByteArray& name)
{
    return node->type == XML_ELEMENT_NODE && node->name
           && std::strcmp(reinterpret_cast<const char*>(node->name), name.constData()) == 0;
}

const char* contentOf(const xmlNode* text)
{
    return text->content ? reinterpret_cast<const char*>(text->content) : "";
}

} // namespace

RecordItemFold::RecordItemFold(const XmlFolding& folding, std::function<QString(const QString&)> decodeEntities)
    : item_(folding.arrayItemSign().toUtf8())
    , key_(folding.keyName().toUtf8())
    , value_(folding.valueName().toUtf8())
    , decodeEntities_(std::move(decodeEntities))
{
}

QString RecordItemFold::folded(const char* content) const
{
    // Most texts need neither trimming nor decoding: they are taken as they are.
    const size_t size = std::strlen(content);
    // Printable ASCII other than space; bytes at or above 0x7f also fail it, so such texts take
    // the slower path below.
    const auto plain = [](char c) { return c > ' ' && c < 0x7f; };
    if (size > 0 && plain(content[0]) && plain(content[size - 1]) && !std::memchr(content, '&', size))
        return QString::fromUtf8(content, qsizetype(size));
    // Example: "  a&amp;b " is trimmed to "a&amp;b" and, holding an ampersand, handed to
    // decodeEntities_.
    QString text = QString::fromUtf8(content, qsizetype(size)).trimmed();
    if (text.contains(QLatin1Char('&')))
        text = decodeEntities_(text);
    return text;
}

bool RecordItemFold::isBlank(const xmlNode* text) const
{
    // The common case, line breaks and indentation, without making a text of it.
    const char* content = contentOf(text);
    // An empty content passes all_of as well, so a text node with nothing in it is blank.
    if (std::all_of(content, content + std::strlen(content), [](char c) { return std::strchr(" \t\n\r\v\f", c); }))
        return true;
    return folded(content).isEmpty();
}

std::optional<QString> RecordItemFold::textOf(const xmlNode* element) const
{
    const xmlNode* text = element->children;
    // An element with no children reads as empty text, which fold treats as a null field.
    if (!text)
        return QString();
    // Mixed or element content gives nothing, which rejects the item.
    if (text->next || text->type != XML_TEXT_NODE)
        return std::nullopt;
    return folded(contentOf(text));
}

std::optional<QString> RecordItemFold::fieldKey(const xmlNode* element)
{
    const xmlNode* text = element->children;
    if (!text || text->next || text->type != XML_TEXT_NODE)
        return textOf(element);
    const char* content = contentOf(text);
    // A linear walk over at most kCachedFieldKeys entries, compared on the bytes before folding.
    for (const auto& [raw, key] : fieldKeys_) {
        if (raw == content)
            return key;
    }
    QString key = folded(content);
    if (fieldKeys_.size() < kCachedFieldKeys)
        fieldKeys_.emplace_back(QByteArray(content), key);
    return key;
}

std::optional<RecordItemFold::Pair> RecordItemFold::pairOf(const xmlNode* item) const
{
    if (!isNamed(item, item_))
        return std::nullopt;
    Pair pair;
    for (const xmlNode* child = item->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE && isBlank(child))
            continue;
        // Each child fills the key or the value slot; an unknown element or a second key or value
        // rejects the item.
        const xmlNode** slot = isNamed(child, key_) ? &pair.key : isNamed(child, value_) ? &pair.value : nullptr;
        if (!slot || *slot)
            return std::nullopt;
        *slot = child;
    }
    if (!pair.key || !pair.value)
        return std::nullopt;
    return pair;
}

std::optional<RecordItemFold::Folded> RecordItemFold::fold(const xmlNode* child)
{
    const std::optional<Pair> pair = pairOf(child);
    if (!pair)
        return std::nullopt;
    std::optional<QString> key = textOf(pair->key);
    if (!key || key->isEmpty())
        return std::nullopt;
    QVariantMap record;
    // Reused across calls and cleared per item; it remembers null names so a later repeat of the
    // name is caught too.
    nullFields_.clear();
    for (const xmlNode* node = pair->value->children; node; node = node->next) {
        if (node->type == XML_TEXT_NODE && isBlank(node))
            continue;
        const std::optional<Pair> field = pairOf(node);
        if (!field)
            return std::nullopt;
        std::optional<QString> name = fieldKey(field->key);
        std::optional<QString> value = textOf(field->value);
        if (!name || name->isEmpty() || !value
            || std::find(nullFields_.begin(), nullFields_.end(), *name) != nullFields_.end())
            return std::nullopt;
        if (value->isEmpty()) { // a field without text is null, and nulls are left out
            // A null after a value of the same name is a repeat as well.
            if (record.contains(*name))
                return std::nullopt;
            nullFields_.push_back(std::move(*name));
            continue;
        }
        const qsizetype fields = record.size();
        record.insert(std::move(*name), std::move(*value));
        // QVariantMap::insert replaces an existing key, so an unchanged size reveals the duplicate
        // without a separate lookup.
        if (record.size() == fields)
            return std::nullopt; // a key given twice
    }
    // Example: a value whose fields are all null folds to its key with no map.
    if (record.isEmpty())
        return Folded{std::move(*key), std::nullopt};
    return Folded{std::move(*key), std::move(record)};
}
