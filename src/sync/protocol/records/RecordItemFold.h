#pragma once
// One child of a record list answer folded straight from libxml2's nodes into the record's map of
// field texts, for the usual shape only: an item element holding a key text and a value element,
// whose children are items of a key text and a value text, with nothing but blank text between
// them. The outcome is what XmlFolding and XmlNodeDescriber make of such a child (texts trimmed,
// entities decoded a second time, a field without text left out, a record without fields folding
// to nothing), without building the node descriptions and generic values in between: a large
// reply holds hundreds of thousands of these. Any other shape is "unusual", for the general
// folding to read.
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

struct _xmlNode;

class RecordItemFold {
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

public:
    struct Folded {
        size_t keyHash; // of the record's key as folded: two records with one key have one hash
        std::optional<QVariantMap> record; // none: the record folds to nothing
    };

    RecordItemFold(const XmlFolding& folding, std::function<QString(const QString&)> decodeEntities);

    // None when the child is not of the usual shape.
    std::optional<Folded> fold(const _xmlNode* child);

private:
    struct Pair {
        const _xmlNode* key = nullptr;
        const _xmlNode* value = nullptr;
    };
    // The key and value elements of an item holding those two and blank text only.
    std::optional<Pair> pairOf(const _xmlNode* item) const;
    // The text of an element holding text only (empty for none); none for anything else.
    std::optional<QString> textOf(const _xmlNode* element) const;
    // The hash of such an element's text; none when there is no text.
    std::optional<size_t> keyHash(const _xmlNode* element) const;
    // A field name by its raw text, kept with the texts its values had while they were few.
    struct FieldName {
        QByteArray raw;
        QString name;
        std::unordered_map<std::string, QString, TextHash, std::equal_to<>> texts;
        bool sharesTexts = true;
    };
    // The field's name and the text of its value; none when it is not of the usual shape.
    std::optional<std::pair<QString, QString>> fieldOf(const Pair& field);
    // The kept name of this raw text; none once there are too many names to keep.
    FieldName* fieldName(const char* content);
    // A value of that field: places, currencies, categories and operation types repeat from
    // record to record, so their texts are shared, not made anew for each.
    std::optional<QString> valueText(FieldName& name, const _xmlNode* element);
    QString folded(const char* content) const;
    bool isBlank(const _xmlNode* text) const;

    QByteArray item_;
    QByteArray key_;
    QByteArray value_;
    std::function<QString(const QString&)> decodeEntities_;
    std::vector<FieldName> fieldNames_;
    size_t lastFieldName_ = 0;
    std::vector<QString> nullFields_; // of the record being folded
};
