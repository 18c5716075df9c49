#pragma once
// The children of a record list answer folded into the records' maps of field texts straight
// from the reading's events (XmlEventStream), for the usual shape only: an item element holding a
// key text and a value element, whose children are items of a key text and a value text, with
// nothing but blank text, comments and processing instructions between them. The outcome is what
// XmlFolding and XmlNodeDescriber make of such a child (texts trimmed, entities decoded a second
// time, a field without text left out, comments and processing instructions too), without building
// nodes, node descriptions or generic values in between: a large reply holds hundreds of thousands
// of these. Any other shape, or text of the result's own, is "unusual", for the general folding to
// read; nothing more is folded then.
#include "sync/protocol/xml/XmlEventStream.h"
#include "sync/protocol/xml/XmlFolding.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class RecordItemFold : public XmlEventStream::Events {
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

public:
    struct Folded {
        size_t keyHash; // of the record's key as folded: two records with one key have one hash
        QVariantMap record; // empty when every field was left out
    };
    // Each child of the result as it ends, folded.
    using Take = std::function<void(Folded&)>;

    RecordItemFold(const XmlFolding& folding, std::function<QString(const QString&)> decodeEntities, Take take);

    bool isUnusual() const { return unusual_; }

    void startElement(int level, const char* localName) override;
    void endElement(int level) override;
    void text(int level, const char* text, int length) override;
    void remark(int level) override;
    void cdata(int, const char*, int) override { unusual_ = true; }

private:
    // The elements of the usual shape, by level: 1 the record's item, 2 its key and value, 3 a
    // field's item, 4 the field's key and value.
    enum class Part { None, Key, Value };
    // The text of an element holding text only; none when it held nothing.
    using Leaf = std::optional<std::string>;
    // A field name by its raw text, kept with the texts its values had while they were few.
    struct FieldName {
        QByteArray raw;
        QString name;
        std::unordered_map<std::string, QString, TextHash, std::equal_to<>> texts;
        bool sharesTexts = true;
    };

    // The text read since the last element began or ended lies between elements: it must be blank.
    void settleBlank();
    Part partOf(const char* localName) const;
    void endField();
    void endRecord();
    // The field's name and the text of its value; none when it is not of the usual shape.
    std::optional<std::pair<QString, QString>> field();
    // The hash of the record key's folded text; none when there is no text.
    std::optional<size_t> keyHash() const;
    // The kept name of this raw text; none once there are too many names to keep.
    FieldName* fieldName(std::string_view raw);
    // A value of that field: places, currencies, categories and operation types repeat from
    // record to record, so their texts are shared, not made anew for each.
    QString valueText(FieldName& name, std::string_view raw);
    QString folded(std::string_view raw) const;
    bool isBlank(std::string_view raw) const;

    QByteArray item_;
    QByteArray key_;
    QByteArray value_;
    std::function<QString(const QString&)> decodeEntities_;
    Take take_;
    bool unusual_ = false;

    std::string text_; // read since the last element began or ended
    Part recordPart_ = Part::None; // the open element of the record: its key or value
    Part fieldPart_ = Part::None; // the open element of the field
    Leaf recordKey_;
    bool recordKeySeen_ = false;
    bool recordValueSeen_ = false;
    Leaf fieldKey_;
    Leaf fieldValue_;
    bool fieldKeySeen_ = false;
    bool fieldValueSeen_ = false;
    QVariantMap record_;
    std::vector<QString> nullFields_; // of the record being folded

    std::vector<FieldName> fieldNames_;
    size_t lastFieldName_ = 0;
};
