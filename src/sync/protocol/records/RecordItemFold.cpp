#include "sync/protocol/records/RecordItemFold.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kFieldNames = 64;
constexpr size_t kSharedTexts = 64;

bool isNamed(const xmlNode* node, const QByteArray& name)
{
    return node->type == XML_ELEMENT_NODE && node->name &&
        std::strcmp(reinterpret_cast<const char*>(node->name), name.constData()) == 0;
}

const char* contentOf(const xmlNode* text)
{
    return text->content ? reinterpret_cast<const char*>(text->content) : "";
}

// The one text inside an element; none when it holds anything else or nothing.
const xmlNode* onlyText(const xmlNode* element)
{
    const xmlNode* text = element->children;
    return text && !text->next && text->type == XML_TEXT_NODE ? text : nullptr;
}

// Most texts need neither trimming nor decoding: they are taken as they are.
bool isPlain(const char* content, size_t size)
{
    const auto plain = [](char c) { return c > ' ' && c < 0x7f; };
    return size > 0 && plain(content[0]) && plain(content[size - 1]) && !std::memchr(content, '&', size);
}

} // namespace

RecordItemFold::RecordItemFold(const XmlFolding& folding, std::function<QString(const QString&)> decodeEntities)
    : item_(folding.arrayItemSign().toUtf8())
    , key_(folding.keyName().toUtf8())
    , value_(folding.valueName().toUtf8())
    , decodeEntities_(std::move(decodeEntities))
{
    fieldNames_.reserve(kFieldNames); // never more: the cache hands out pointers to its names
}

QString RecordItemFold::folded(const char* content) const
{
    const size_t size = std::strlen(content);
    if (isPlain(content, size))
        return QString::fromUtf8(content, qsizetype(size));
    QString text = QString::fromUtf8(content, qsizetype(size)).trimmed();
    if (text.contains(QLatin1Char('&')))
        text = decodeEntities_(text);
    return text;
}

bool RecordItemFold::isBlank(const xmlNode* text) const
{
    // The common case, line breaks and indentation, without making a text of it.
    const char* content = contentOf(text);
    if (std::all_of(content, content + std::strlen(content), [](char c) { return std::strchr(" \t\n\r\v\f", c); }))
        return true;
    return folded(content).isEmpty();
}

std::optional<QString> RecordItemFold::textOf(const xmlNode* element) const
{
    if (!element->children)
        return QString();
    const xmlNode* text = onlyText(element);
    if (!text)
        return std::nullopt;
    return folded(contentOf(text));
}

std::optional<size_t> RecordItemFold::keyHash(const xmlNode* element) const
{
    // A plain text is hashed as it stands: it is its own folded text, no need to make it one.
    const xmlNode* text = onlyText(element);
    const char* content = text ? contentOf(text) : "";
    if (const std::string_view raw(content); isPlain(content, raw.size()))
        return std::hash<std::string_view>{}(raw);
    const std::optional<QString> key = textOf(element);
    if (!key || key->isEmpty())
        return std::nullopt;
    const QByteArray folded = key->toUtf8();
    return std::hash<std::string_view>{}(std::string_view(folded.constData(), size_t(folded.size())));
}

RecordItemFold::FieldName* RecordItemFold::fieldName(const char* content)
{
    const size_t size = std::strlen(content);
    // Records list their fields in one order, so the search starts after the last name found.
    for (size_t probe = 0; probe < fieldNames_.size(); ++probe) {
        const size_t at = (lastFieldName_ + 1 + probe) % fieldNames_.size();
        const QByteArray& raw = fieldNames_[at].raw;
        if (size_t(raw.size()) == size && std::memcmp(raw.constData(), content, size) == 0) {
            lastFieldName_ = at;
            return &fieldNames_[at];
        }
    }
    if (fieldNames_.size() == fieldNames_.capacity())
        return nullptr;
    lastFieldName_ = fieldNames_.size();
    return &fieldNames_.emplace_back(FieldName{QByteArray(content, qsizetype(size)), folded(content), {}, true});
}

std::optional<QString> RecordItemFold::valueText(FieldName& name, const xmlNode* element)
{
    const xmlNode* text = onlyText(element);
    if (!text)
        return textOf(element);
    const char* content = contentOf(text);
    const std::string_view raw(content);
    if (!name.sharesTexts || !isPlain(content, raw.size()))
        return folded(content);
    if (const auto known = name.texts.find(raw); known != name.texts.end())
        return known->second;
    QString value = QString::fromUtf8(content, qsizetype(raw.size()));
    if (name.texts.size() < kSharedTexts)
        name.texts.emplace(raw, value);
    else {
        name.sharesTexts = false; // texts of its own in every record: ids, amounts, dates, comments
        name.texts.clear();
    }
    return value;
}

std::optional<std::pair<QString, QString>> RecordItemFold::fieldOf(const Pair& field)
{
    const xmlNode* nameText = onlyText(field.key);
    FieldName* name = nameText ? fieldName(contentOf(nameText)) : nullptr;
    std::optional<QString> key = name ? name->name : textOf(field.key);
    std::optional<QString> value = name ? valueText(*name, field.value) : textOf(field.value);
    if (!key || key->isEmpty() || !value)
        return std::nullopt;
    return std::pair{std::move(*key), std::move(*value)};
}

std::optional<RecordItemFold::Pair> RecordItemFold::pairOf(const xmlNode* item) const
{
    if (!isNamed(item, item_))
        return std::nullopt;
    Pair pair;
    for (const xmlNode* child = item->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE && isBlank(child))
            continue;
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
    const std::optional<size_t> key = keyHash(pair->key);
    if (!key)
        return std::nullopt;
    QVariantMap record;
    nullFields_.clear();
    for (const xmlNode* node = pair->value->children; node; node = node->next) {
        if (node->type == XML_TEXT_NODE && isBlank(node))
            continue;
        const std::optional<Pair> item = pairOf(node);
        std::optional<std::pair<QString, QString>> field = item ? fieldOf(*item) : std::nullopt;
        if (!field || std::find(nullFields_.begin(), nullFields_.end(), field->first) != nullFields_.end())
            return std::nullopt;
        auto& [name, value] = *field;
        if (value.isEmpty()) { // a field without text is null, and nulls are left out
            if (record.contains(name))
                return std::nullopt;
            nullFields_.push_back(std::move(name));
            continue;
        }
        const qsizetype fields = record.size();
        record.insert(std::move(name), std::move(value));
        if (record.size() == fields)
            return std::nullopt; // a key given twice
    }
    if (record.isEmpty())
        return Folded{*key, std::nullopt};
    return Folded{*key, std::move(record)};
}
