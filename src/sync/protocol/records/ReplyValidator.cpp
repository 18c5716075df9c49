/*
 * Checks a service answer against a table of rules, one per group of request kinds. ruleFor finds
 * the rule, and problemIn checks the answer's shape and then each dictionary item field by field
 * with fits. For a record list it also looks for duplicate keys and duplicate ids. Each check
 * returns the first problem found, worded with meaning and quoted and tagged with the field's key
 * when one field is at fault. problemInItem runs the per-dictionary part for a reader that meets
 * items one at a time and keeps the seen ids between calls.
 */
#include "sync/protocol/records/ReplyValidator.h"

#include "foundation/ServerDateFormat.h"
#include "store/entities/Record.h"
#include "store/entities/User.h"
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/records/AmountText.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using Kind = SOAPRequestDataProvider::RequestKind;

// A Text is any text (a name, a comment, a flag), never markup in its place.
enum class Value { Revision, LoginIdent, OwnerIdent, Id, Reference, Integer, Date, OperationType, Amount, Rate, Text };

// One expected key of a dictionary, the kind of text its value must be, and whether its absence
// makes the item unusable.
struct Field {
    QString key;
    Value value;
    bool required = false;
};

// The answer itself is one text (a Text answer), a list of dictionaries (null: an empty list),
// or the record list, whose dictionaries come as the values of a map or as a list, each with an
// id of its own: two with one id would be stored as one record, the other lost for good.
enum class Shape { Text, List, Records };

// The rule for every request kind in `kinds`: `text` matters only for Shape::Text, `fields` only
// for the other shapes.
struct AnswerRule {
    std::vector<Kind> kinds;
    Shape shape;
    Value text = Value::Revision; // of a Text answer
    std::vector<Field> fields; // of each dictionary
    // An answer read with its empty elements kept: an empty item (nothing recognised) and an
    // empty value (the same as a missing one) pass.
    bool keepsEmpty = false;
};

// The table is built on the first call and kept; a kind listed in two rules would get the first
// one.
const std::vector<AnswerRule>& answerRules()
{
    // What places, categories and sources share.
    const auto objectFields = [](std::initializer_list<Field> own) {
        // The shared fields come first, so a problem in a shared field is reported before one in
        // the kind's own field.
        std::vector<Field> fields{
            {QStringLiteral("id"), Value::Id, true},      {QStringLiteral("budget_family_id"), Value::Id},
            {QStringLiteral("name"), Value::Text},        {QStringLiteral("is_hidden"), Value::Text},
            {QStringLiteral("is_for_duty"), Value::Text}, {QStringLiteral("is_autohide"), Value::Text},
            {QStringLiteral("icon_id"), Value::Integer},  {QStringLiteral("sort"), Value::Integer}};
        fields.insert(fields.end(), own);
        return fields;
    };
    static const std::vector<AnswerRule> rules{
        {{Kind::GetCurrentRevision}, Shape::Text, Value::Revision, {}},
        {{Kind::GetUserIdByLogin}, Shape::Text, Value::LoginIdent, {}},
        {{Kind::GetChangeList},
         Shape::List,
         {},
         {{QStringLiteral("object_id"), Value::Id, true},
          {QStringLiteral("object_type_id"), Value::Integer, true},
          {QStringLiteral("action_id"), Value::Integer, true}}},
        {{Kind::GetCategoryList, Kind::GetSourceList},
         Shape::List,
         {},
         objectFields({{QStringLiteral("parent_id"), Value::Reference}})},
        {{Kind::GetPlaceList}, Shape::List, {}, objectFields({{QStringLiteral("purse_of_nuid"), Value::OwnerIdent}})},
        {{Kind::GetCurrencyList},
         Shape::List,
         {},
         {{QStringLiteral("id"), Value::Id, true},
          {QStringLiteral("family_id"), Value::Id},
          {QStringLiteral("code"), Value::Text},
          {QStringLiteral("name"), Value::Text},
          {QStringLiteral("course"), Value::Rate},
          {QStringLiteral("is_hidden"), Value::Text},
          {QStringLiteral("is_default"), Value::Text},
          {QStringLiteral("is_autoupdate"), Value::Text}}},
        {{Kind::GetTagList},
         Shape::List,
         {},
         {{QStringLiteral("id"), Value::Id, true},
          {QStringLiteral("family_id"), Value::Id},
          {QStringLiteral("name"), Value::Text},
          {QStringLiteral("sort"), Value::Integer},
          {QStringLiteral("is_hidden"), Value::Text},
          {QStringLiteral("is_family"), Value::Text}}},
        {{Kind::GetOrderList},
         Shape::List,
         {},
         {{QStringLiteral("id"), Value::Id, true},
          {QStringLiteral("user_id"), Value::OwnerIdent},
          {QStringLiteral("name"), Value::Text},
          {QStringLiteral("is_family"), Value::Text}}},
        {{Kind::GetAccumList},
         Shape::List,
         {},
         {{QStringLiteral("id"), Value::Id, true},
          {QStringLiteral("family_id"), Value::Id},
          {QStringLiteral("order_id"), Value::Reference},
          {QStringLiteral("sum_currency_id"), Value::Reference},
          {QStringLiteral("place_id"), Value::Reference},
          {QStringLiteral("user_id"), Value::OwnerIdent},
          {QStringLiteral("created"), Value::Date},
          {QStringLiteral("sum_need"), Value::Amount},
          {QStringLiteral("priority"), Value::Integer},
          {QStringLiteral("name"), Value::Text},
          {QStringLiteral("comment"), Value::Text},
          {QStringLiteral("is_accum"), Value::Text},
          {QStringLiteral("is_family"), Value::Text}}},
        {{Kind::GetRecordList},
         Shape::Records,
         {},
         {{QStringLiteral("id"), Value::Id, true},
          {QStringLiteral("operation_date"), Value::Date, true},
          {QStringLiteral("operation_type"), Value::OperationType, true},
          {QStringLiteral("budget_object_id"), Value::Reference},
          {QStringLiteral("place_id"), Value::Reference},
          {QStringLiteral("currency_id"), Value::Reference},
          {QStringLiteral("server_change_id"), Value::Reference},
          {QStringLiteral("server_move_id"), Value::Reference},
          {QStringLiteral("sum"), Value::Amount, true},
          {QStringLiteral("comment"), Value::Text},
          {QStringLiteral("is_duty"), Value::Text}}},
        {{Kind::SetPlaceList, Kind::SetAccumList, Kind::SetCurrencyList, Kind::SetRecordList},
         Shape::List,
         {},
         {{QStringLiteral("client_id"), Value::Id}, {QStringLiteral("server_id"), Value::Id}}},
        {{Kind::GetBalance},
         Shape::List,
         {},
         {{QStringLiteral("place_id"), Value::Id},
          {QStringLiteral("currency_id"), Value::Id},
          {QStringLiteral("sum"), Value::Amount}}},
        // What the service made of each SMS text or receipt. A date it could not give in its
        // form is no date (the text keeps the time it was taken), so any text passes there.
        {{Kind::ParseTextData},
         Shape::List,
         {},
         {{QStringLiteral("type"), Value::Integer},
          {QStringLiteral("sum"), Value::Amount},
          {QStringLiteral("cur"), Value::Reference},
          {QStringLiteral("place_from_id"), Value::Reference},
          {QStringLiteral("place_to_id"), Value::Reference},
          {QStringLiteral("cat_id"), Value::Reference},
          {QStringLiteral("date"), Value::Text},
          {QStringLiteral("comment"), Value::Text},
          {QStringLiteral("is_autodetected"), Value::Text},
          {QStringLiteral("is_defaultdate"), Value::Text}},
         true},
    };
    return rules;
}

// True only for 1 to maxDigits ASCII digits; a sign, a space or an empty text fails.
bool isDigits(QStringView text, qsizetype maxDigits)
{
    return !text.isEmpty() && text.size() <= maxDigits &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A whole decimal text (an optional minus sign, then digits) that fits 32 bits.
bool isInt32(const QString& text)
{
    // A lone "-" leaves nothing, which isDigits refuses. Ten digits at most keep toLongLong from
    // overflowing, and the range test then refuses texts such as "2147483648" or "-2147483649".
    const QStringView digits = text.startsWith(QLatin1Char('-')) ? QStringView(text).sliced(1) : QStringView(text);
    if (!isDigits(digits, 10))
        return false;
    const qint64 value = text.toLongLong();
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

bool fits(Value value, const QString& text)
{
    switch (value) {
    case Value::Revision:
        // Eighteen digits stay below the largest qint64, so a revision can be read without
        // overflow.
        return isDigits(text, 18);
    case Value::LoginIdent: {
        // "1" and the user's id: a real user, never the mark of a local user before registration.
        const qint64 id = isDigits(text, 19) && text.size() >= 2 ? text.mid(1).toLongLong() : 0;
        return id > 0 && id != User::unregisteredUserId;
    }
    case Value::OwnerIdent:
        return isDigits(text, 19);
    case Value::Id:
        // "0" fails here, though it passes as a Reference.
        return isInt32(text) && text.toLongLong() > 0;
    case Value::Reference:
        // "-1" is named on its own because isInt32 accepts it but the non-negative test would
        // refuse it; "0" passes as the other none mark.
        return text == QLatin1String("-1") || (isInt32(text) && text.toLongLong() >= 0);
    case Value::Integer:
        return isInt32(text);
    case Value::Date:
        return ServerDateFormat::isDateText(text);
    case Value::OperationType: {
        // The text is read as a 32-bit integer and compared with the four operation types of
        // Record.
        const qint32 type = isInt32(text) ? text.toInt() : 0;
        return type == Record::income || type == Record::expense || type == Record::transfer ||
            type == Record::exchange;
    }
    case Value::Amount:
        return AmountText::isCents(text);
    case Value::Rate:
        return AmountText::isRate(text);
    case Value::Text:
        return true;
    }
    // Reached only for a value outside the enum, which then fits nothing.
    return false;
}

QString meaning(Value value)
{
    switch (value) {
    case Value::Revision:
        return QStringLiteral("a revision");
    case Value::LoginIdent:
        return QStringLiteral("the ident string of a user");
    case Value::OwnerIdent:
        return QStringLiteral("an ident string");
    case Value::Id:
        return QStringLiteral("an id");
    case Value::Reference:
        return QStringLiteral("an id or a none mark");
    case Value::Integer:
        return QStringLiteral("an integer");
    case Value::Date:
        return QStringLiteral("a date");
    case Value::OperationType:
        return QStringLiteral("an operation type");
    case Value::Amount:
        return QStringLiteral("an amount");
    case Value::Rate:
        return QStringLiteral("a rate");
    case Value::Text:
        return QStringLiteral("a text");
    }
    return {};
}

// The value as a reply report may quote it: texts cut short, containers named.
QString quoted(const QVariant& value)
{
    // Containers are named, not printed, so a report never holds a whole list.
    if (value.typeId() == QMetaType::QVariantList)
        return QStringLiteral("a list");
    if (value.typeId() == QMetaType::QVariantMap)
        return QStringLiteral("a dictionary");
    const QString text = value.toString();
    constexpr qsizetype kQuoted = 40;
    // Example: a 50-character text gives its first 40 characters in quotes, followed by "...".
    return QLatin1Char('"') + text.left(kQuoted) +
        (text.size() > kQuoted ? QStringLiteral("...\"") : QStringLiteral("\""));
}

// `what` names the value for the report; it is only asked for when something is wrong, as a
// large list is checked item by item and field by field.
template <class What>
std::optional<ReplyProblem> problemInValue(Value value, const QVariant& found, const What& what, const QString& field)
{
    // Only a value held as a QString can fit: a number, a null or a container in the QVariant
    // fails even where any text passes.
    if (found.typeId() == QMetaType::QString && fits(value, *static_cast<const QString*>(found.constData())))
        return std::nullopt;
    // Example report: "\"sum\" of item 3 is not an amount: \"abc\"", with field "sum".
    return ReplyProblem{QStringLiteral("%1 is not %2: %3").arg(what(), meaning(value), quoted(found)), field};
}

QString itemName(qsizetype index)
{
    // Items are counted from 1 in reports and from 0 in the code.
    return QStringLiteral("item %1").arg(index + 1);
}

std::optional<ReplyProblem> problemInFields(const AnswerRule& rule, const QVariantMap& map, qsizetype index)
{
    const auto where = [index] { return itemName(index); };
    for (const Field& field : rule.fields) {
        const auto found = map.constFind(field.key);
        // The rule's fields are checked in table order, and the first problem wins; keys the rule
        // does not list are never looked at. Under keepsEmpty a null value counts as missing, so
        // it fails only a required field.
        if (found == map.constEnd() || (rule.keepsEmpty && found->isNull())) {
            if (field.required)
                return ReplyProblem{QStringLiteral("%1 has no \"%2\"").arg(where(), field.key), field.key};
            continue;
        }
        const auto what = [&] { return QStringLiteral("\"%1\" of %2").arg(field.key, where()); };
        if (auto problem = problemInValue(field.value, *found, what, field.key))
            return problem;
    }
    return std::nullopt;
}

std::optional<ReplyProblem> problemInRecordId(const QVariantMap& record, qsizetype index, ReplyValidator::SeenIds& seen)
{
    // This runs only after problemInFields passed the id as a positive 32-bit integer, so reading
    // it with toInt keeps it exact.
    const QVariant id = record.value(QStringLiteral("id")); // checked already: an id
    // insert reports false for an id already in `seen`: with ids "7", "3", "7", the third item
    // fails.
    if (seen.insert(id.toString().toInt()).second)
        return std::nullopt;
    return ReplyProblem{
        QStringLiteral("\"id\" of %1 is the id of an earlier item: %2").arg(itemName(index), quoted(id)),
        QStringLiteral("id")};
}

std::optional<ReplyProblem> problemInMap(const AnswerRule& rule, const QVariantMap& map, qsizetype index,
                                         ReplyValidator::SeenIds& seen)
{
    if (auto problem = problemInFields(rule, map, index))
        return problem;
    // The id is looked at only once every field has passed.
    return rule.shape == Shape::Records ? problemInRecordId(map, index, seen) : std::nullopt;
}

std::optional<ReplyProblem> problemInDictionary(const AnswerRule& rule, const QVariant& item, qsizetype index,
                                                ReplyValidator::SeenIds& seen)
{
    // An item that is not a dictionary names no field.
    if (item.typeId() != QMetaType::QVariantMap)
        return ReplyProblem{QStringLiteral("%1 is not a dictionary: %2").arg(itemName(index), quoted(item)), {}};
    return problemInMap(rule, *static_cast<const QVariantMap*>(item.constData()), index, seen);
}

// A record list with one key twice cannot be folded into its map: its items stay the key/value
// pairs they came as. That is no field's fault, and it is told before any item is found wanting.
std::optional<ReplyProblem> problemInRecordKeys(const QVariantList& items)
{
    const QString keyName = QStringLiteral("key");
    QSet<QString> keys;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Only items made of exactly a "key" and a "value", with a text key, count as such pairs;
        // all others are left for the item checks.
        const QVariantMap pair = items.at(i).toMap();
        const QVariant key = pair.value(keyName);
        if (pair.size() != 2 || !pair.contains(QStringLiteral("value")) || key.typeId() != QMetaType::QString)
            continue;
        // Example: pairs keyed "a", "b", "a" fail at item 3.
        if (keys.contains(key.toString()))
            return ReplyProblem{
                QStringLiteral("%1 has the key of an earlier item: %2").arg(itemName(i), quoted(key)), {}};
        keys.insert(key.toString());
    }
    return std::nullopt;
}

QVariantList itemsOf(const AnswerRule& rule, const QVariant& answer)
{
    // A map's values come in the map's key order, and their keys are dropped.
    if (rule.shape == Shape::Records && answer.typeId() == QMetaType::QVariantMap)
        return answer.toMap().values();
    return answer.toList();
}

const AnswerRule* ruleFor(qint32 requestKind)
{
    const auto& rules = answerRules();
    // The first rule listing the kind wins; a kind in no rule gives nullptr.
    const auto rule = std::find_if(rules.begin(), rules.end(), [&](const AnswerRule& candidate) {
        return std::find(candidate.kinds.begin(), candidate.kinds.end(), requestKind) != candidate.kinds.end();
    });
    return rule == rules.end() ? nullptr : &*rule;
}

} // namespace

std::optional<ReplyProblem> ReplyValidator::problemInItem(qint32 requestKind, const QVariantMap& item, qsizetype index,
                                                          SeenIds& seen)
{
    const AnswerRule* rule = ruleFor(requestKind);
    // A kind with no rule, or one whose answer is a Text, has no items, so nothing is checked.
    // This checks only the fields and, for a record list, the id against `seen`: the key pairs and
    // the null items of a keepsEmpty rule are handled only in problemIn.
    return rule && rule->shape != Shape::Text ? problemInMap(*rule, item, index, seen) : std::nullopt;
}

std::optional<ReplyProblem> ReplyValidator::problemIn(qint32 requestKind, const QVariant& answer)
{
    const AnswerRule* rule = ruleFor(requestKind);
    // With no rule, the answer is used unchecked.
    if (!rule)
        return std::nullopt;
    // A Text answer must itself be a QString that fits, so an invalid answer fails here, unlike
    // for the list shapes below.
    if (rule->shape == Shape::Text)
        return problemInValue(rule->text, answer, [] { return QStringLiteral("the answer"); }, {});
    // For a list shape, an absent answer passes as an empty one.
    if (!answer.isValid())
        return std::nullopt; // no data
    // A dictionary counts as the container only for a record list; for every other list shape it
    // is refused here.
    const bool container = answer.typeId() == QMetaType::QVariantList ||
        (rule->shape == Shape::Records && answer.typeId() == QMetaType::QVariantMap);
    if (!container)
        return ReplyProblem{QStringLiteral("the answer is not a list: %1").arg(quoted(answer)), {}};
    const QVariantList items = itemsOf(*rule, answer);
    if (rule->shape == Shape::Records) {
        // Every pair is checked for a repeated key before any item's fields.
        if (auto problem = problemInRecordKeys(items))
            return problem;
    }
    // A new set for each answer, so ids seen in an earlier answer do not count.
    SeenIds ids;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A null item passes only under keepsEmpty; elsewhere it is reported as not a dictionary.
        if (rule->keepsEmpty && items.at(i).isNull())
            continue;
        if (auto problem = problemInDictionary(*rule, items.at(i), i, ids))
            return problem;
    }
    return std::nullopt;
}
