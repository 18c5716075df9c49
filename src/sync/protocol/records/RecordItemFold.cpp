#include "sync/protocol/records/RecordItemFold.h"

#include "sync/protocol/xml/Utf8Text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kFieldNames = 64;
constexpr size_t kSharedTexts = 64;

// Most texts need neither trimming nor decoding: they are taken as they are.
bool isPlain(std::string_view text)
{
    const auto plain = [](char c) { return c > ' ' && c < 0x7f; };
    return !text.empty() && plain(text.front()) && plain(text.back()) && text.find('&') == std::string_view::npos;
}

QString fromUtf8(std::string_view text)
{
    return Utf8Text::toString(text.data(), qsizetype(text.size()));
}

} // namespace

RecordItemFold::RecordItemFold(const XmlFolding& folding, std::function<QString(const QString&)> decodeEntities,
                               Take take)
    : item_(folding.arrayItemSign().toUtf8())
    , key_(folding.keyName().toUtf8())
    , value_(folding.valueName().toUtf8())
    , decodeEntities_(std::move(decodeEntities))
    , take_(std::move(take))
{
    fieldNames_.reserve(kFieldNames); // never more: the cache hands out pointers to its names
}

QString RecordItemFold::folded(std::string_view raw) const
{
    if (isPlain(raw))
        return fromUtf8(raw);
    QString text = fromUtf8(raw).trimmed();
    if (text.contains(QLatin1Char('&')))
        text = decodeEntities_(text);
    return text;
}

bool RecordItemFold::isBlank(std::string_view raw) const
{
    // The common case, line breaks and indentation, without making a text of it.
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return c && std::strchr(" \t\n\r\v\f", c); }))
        return true;
    return folded(raw).isEmpty();
}

void RecordItemFold::settleBlank()
{
    if (!text_.empty() && !isBlank(text_))
        unusual_ = true;
}

RecordItemFold::Part RecordItemFold::partOf(const char* localName) const
{
    if (std::strcmp(localName, key_.constData()) == 0)
        return Part::Key;
    if (std::strcmp(localName, value_.constData()) == 0)
        return Part::Value;
    return Part::None;
}

void RecordItemFold::startElement(int level, const char* localName)
{
    if (unusual_)
        return;
    settleBlank(); // the text before it, in its parent; an element inside a text is unusual below
    text_.clear();
    if (unusual_)
        return;
    const auto open = [&](Part& part, bool& keySeen, bool& valueSeen) {
        part = partOf(localName);
        bool& seen = part == Part::Key ? keySeen : valueSeen;
        unusual_ = part == Part::None || seen;
        seen = true;
    };
    switch (level) {
    case 1:
        unusual_ = std::strcmp(localName, item_.constData()) != 0;
        recordKey_.reset();
        recordKeySeen_ = recordValueSeen_ = false;
        record_.clear();
        nullFields_.clear();
        break;
    case 2:
        open(recordPart_, recordKeySeen_, recordValueSeen_);
        break;
    case 3:
        unusual_ = recordPart_ != Part::Value || std::strcmp(localName, item_.constData()) != 0;
        fieldKey_.reset();
        fieldValue_.reset();
        fieldKeySeen_ = fieldValueSeen_ = false;
        break;
    case 4:
        open(fieldPart_, fieldKeySeen_, fieldValueSeen_);
        break;
    default:
        unusual_ = true; // an element inside a field's text
    }
}

void RecordItemFold::endElement(int level)
{
    if (unusual_)
        return;
    const Leaf leaf = text_.empty() ? Leaf() : Leaf(text_);
    switch (level) {
    case 4:
        (fieldPart_ == Part::Key ? fieldKey_ : fieldValue_) = leaf;
        break;
    case 2:
        if (recordPart_ == Part::Key)
            recordKey_ = leaf;
        else
            settleBlank();
        recordPart_ = Part::None;
        break;
    default: // the result, a record or a field: text between elements only
        settleBlank();
        if (level == 3 && !unusual_)
            endField();
        else if (level == 1 && !unusual_)
            endRecord();
    }
    text_.clear();
}

void RecordItemFold::remark(int level)
{
    if (unusual_)
        return;
    // The tree ends a text node here. Between elements each part must be blank on its own; the
    // text of a key or value split in two is joined by the general folding.
    if (level == 4 || (level == 2 && recordPart_ == Part::Key)) {
        unusual_ = !text_.empty();
        return;
    }
    settleBlank();
    text_.clear();
}

void RecordItemFold::text(int, const char* text, int length)
{
    if (!unusual_)
        text_.append(text, size_t(length));
}

std::optional<size_t> RecordItemFold::keyHash() const
{
    // A plain text is hashed as it stands: it is its own folded text, no need to make it one.
    const std::string_view raw = recordKey_ ? std::string_view(*recordKey_) : std::string_view();
    if (isPlain(raw))
        return std::hash<std::string_view>{}(raw);
    const QString key = folded(raw);
    if (key.isEmpty())
        return std::nullopt;
    const QByteArray utf8 = key.toUtf8();
    return std::hash<std::string_view>{}(std::string_view(utf8.constData(), size_t(utf8.size())));
}

RecordItemFold::FieldName* RecordItemFold::fieldName(std::string_view raw)
{
    // Records list their fields in one order, so the search starts after the last name found.
    for (size_t probe = 0; probe < fieldNames_.size(); ++probe) {
        const size_t at = (lastFieldName_ + 1 + probe) % fieldNames_.size();
        if (std::string_view(fieldNames_[at].raw.constData(), size_t(fieldNames_[at].raw.size())) == raw) {
            lastFieldName_ = at;
            return &fieldNames_[at];
        }
    }
    if (fieldNames_.size() == fieldNames_.capacity())
        return nullptr;
    lastFieldName_ = fieldNames_.size();
    return &fieldNames_.emplace_back(FieldName{QByteArray(raw.data(), qsizetype(raw.size())), folded(raw), {}, true});
}

QString RecordItemFold::valueText(FieldName& name, std::string_view raw)
{
    if (!name.sharesTexts || !isPlain(raw))
        return folded(raw);
    if (const auto known = name.texts.find(raw); known != name.texts.end())
        return known->second;
    QString value = fromUtf8(raw);
    if (name.texts.size() < kSharedTexts)
        name.texts.emplace(raw, value);
    else {
        name.sharesTexts = false; // texts of its own in every record: ids, amounts, dates, comments
        name.texts.clear();
    }
    return value;
}

std::optional<std::pair<QString, QString>> RecordItemFold::field()
{
    if (!fieldKeySeen_ || !fieldValueSeen_)
        return std::nullopt;
    // An element that held nothing has the empty text.
    FieldName* name = fieldKey_ ? fieldName(*fieldKey_) : nullptr;
    QString key = name ? name->name : fieldKey_ ? folded(*fieldKey_) : QString();
    QString value = !fieldValue_ ? QString() : name ? valueText(*name, *fieldValue_) : folded(*fieldValue_);
    if (key.isEmpty())
        return std::nullopt;
    return std::pair{std::move(key), std::move(value)};
}

void RecordItemFold::endField()
{
    std::optional<std::pair<QString, QString>> folded = field();
    if (!folded || std::find(nullFields_.begin(), nullFields_.end(), folded->first) != nullFields_.end()) {
        unusual_ = true;
        return;
    }
    auto& [name, value] = *folded;
    if (value.isEmpty()) { // a field without text is null, and nulls are left out
        unusual_ = record_.contains(name);
        nullFields_.push_back(std::move(name));
        return;
    }
    const qsizetype fields = record_.size();
    record_.insert(std::move(name), std::move(value));
    unusual_ = record_.size() == fields; // a key given twice
}

void RecordItemFold::endRecord()
{
    const std::optional<size_t> key = recordKeySeen_ && recordValueSeen_ ? keyHash() : std::nullopt;
    if (!key) {
        unusual_ = true;
        return;
    }
    Folded folded{*key, std::move(record_)};
    record_.clear();
    take_(folded);
}
