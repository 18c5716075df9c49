// Every field of an answer that the engine stores is checked against its type and range before
// anything is stored: a table of hostile values per kind of answer (refused, naming the field)
// beside the edge values that must still pass.
#include "sync/protocol/records/ReplyValidator.h"
#include "sync/protocol/SOAPRequestDataProvider.h"

#include <gtest/gtest.h>

namespace {

using Kind = SOAPRequestDataProvider::RequestKind;

// A copy of `base` with `key` set to `value`; an invalid value removes the key.
QVariantMap with(QVariantMap base, const char* key, const QVariant& value)
{
    // An invalid QVariant, written `{}` in the cases, removes the key, so those cases mean "field
    // missing".
    if (value.isValid())
        base.insert(QLatin1String(key), value);
    else
        base.remove(QLatin1String(key));
    return base;
}

// A change entry that is accepted as it stands; the change cases alter one field of it at a time.
const QVariantMap kChange{{"object_id", "50001"}, {"object_type_id", "1"}, {"action_id", "2"}};
// A record that passes as it stands; each record case alters one field with with(). The other base
// answers below play the same part for their kinds.
const QVariantMap kRecord{{"id", "50001"},          {"operation_date", "2024-03-01 10:00:00"},
                          {"operation_type", "3"},  {"sum", "-1250"},
                          {"place_id", "50002"},    {"budget_object_id", "50003"},
                          {"currency_id", "50004"}, {"is_duty", "f"}};
const QVariantMap kCategory{{"id", "50003"}, {"name", "Food"}, {"parent_id", "-1"}, {"budget_family_id", "77"}};
const QVariantMap kPlace{{"id", "50002"}, {"name", "Cash"}, {"budget_family_id", "77"}};
// Its place_id and sum_currency_id of "0" pass, as the plain "accum" case shows, while a negative
// order_id is refused.
const QVariantMap kAccum{{"id", "50010"},
                         {"family_id", "77"},
                         {"order_id", "50011"},
                         {"place_id", "0"},
                         {"sum_currency_id", "0"},
                         {"user_id", "1000000000539"},
                         {"created", "2024-03-01 09:00:00"}};
const QVariantMap kOrder{{"id", "50011"}, {"user_id", "1000000000539"}};
const QVariantMap kAdded{{"client_id", "12"}, {"server_id", "50020"}, {"status", "added"}};
// What the service made of a text. The type, sum, cur, place_from_id and cat_id fields are each
// checked by cases below, while a date written as a word still passes.
const QVariantMap kParsed{{"type", "3"},          {"sum", "-34500"},
                          {"cur", "50004"},       {"place_from_id", "50002"},
                          {"cat_id", "50003"},    {"date", "2024-03-01 10:00:00"},
                          {"comment", "Карта"},   {"is_autodetected", "t"},
                          {"is_defaultdate", "f"}};
const QVariantMap kBalance{{"place_id", "50002"}, {"currency_id", "50004"}, {"sum", "-1250"}};

// Wraps one record in the map keyed by its id that the service sends for record lists, so
// "records" and "records as a list" cover both shapes.
QVariant records(const QVariantMap& record)
{
    return QVariantMap{{record.value("id").toString(), record}};
}

// One answer fed to the validator for one kind of request, with the text its problem must contain.
struct ValidatorCase {
    const char* name;
    Kind kind;
    QVariant answer;
    // This text need not be a field name: "answer", "item 2", "not a list" and "\"id\"" are also
    // expected parts of the problem text.
    const char* refusedField; // nullptr: the answer is accepted
};

// Revisions: 999999999999999999 (18 digits) passes and 1000000000000000000 (19 digits) is refused,
// as are a sign, letters, NaN, a missing value and a list. By the case names, an ident after its
// leading 1 names a user: "1-5" names a negative user, "1000000000000" user 0 and "12147483647"
// the unregistered mark, and all three are refused.
const ValidatorCase kCases[] = {
    // Revisions: a non-negative integer of at most 18 digits.
    {"revision", Kind::GetCurrentRevision, "1042", nullptr},
    {"revision zero", Kind::GetCurrentRevision, "0", nullptr},
    {"revision of 18 digits", Kind::GetCurrentRevision, "999999999999999999", nullptr},
    {"revision of 19 digits", Kind::GetCurrentRevision, "1000000000000000000", "answer"},
    {"empty revision", Kind::GetCurrentRevision, QVariant(), "answer"},
    {"revision NaN", Kind::GetCurrentRevision, "NaN", "answer"},
    {"revision with letters", Kind::GetCurrentRevision, "12abc", "answer"},
    {"negative revision", Kind::GetCurrentRevision, "-5", "answer"},
    {"revision as a list", Kind::GetCurrentRevision, QVariantList{"1"}, "answer"},

    // The login's ident string names a real user, never the unregistered mark.
    {"ident string", Kind::GetUserIdByLogin, "1000000000539", nullptr},
    {"ident of user 0", Kind::GetUserIdByLogin, "1000000000000", "answer"},
    {"ident of the unregistered mark", Kind::GetUserIdByLogin, "12147483647", "answer"},
    {"ident of a negative user", Kind::GetUserIdByLogin, "1-5", "answer"},
    {"ident too short", Kind::GetUserIdByLogin, "1", "answer"},
    {"ident overflowing", Kind::GetUserIdByLogin, "199999999999999999999", "answer"},

    // Change list: ids positive and 32-bit, codes integers (unknown codes are ignored later).
    {"change entry", Kind::GetChangeList, QVariantList{kChange}, nullptr},
    {"no changes", Kind::GetChangeList, QVariant(), nullptr},
    {"largest id", Kind::GetChangeList, QVariantList{with(kChange, "object_id", "2147483647")}, nullptr},
    {"unknown object type", Kind::GetChangeList, QVariantList{with(kChange, "object_type_id", "9")}, nullptr},
    {"negative id", Kind::GetChangeList, QVariantList{with(kChange, "object_id", "-5")}, "object_id"},
    {"id zero", Kind::GetChangeList, QVariantList{with(kChange, "object_id", "0")}, "object_id"},
    {"id past 32 bits", Kind::GetChangeList, QVariantList{with(kChange, "object_id", "2147483648")}, "object_id"},
    {"id overflowing", Kind::GetChangeList, QVariantList{with(kChange, "object_id", "99999999999")}, "object_id"},
    {"id with letters", Kind::GetChangeList, QVariantList{with(kChange, "object_id", "12abc")}, "object_id"},
    {"id missing", Kind::GetChangeList, QVariantList{with(kChange, "object_id", {})}, "object_id"},
    {"id as a list", Kind::GetChangeList, QVariantList{with(kChange, "object_id", QVariantList{"1", "2"})},
     "object_id"},
    {"type no number", Kind::GetChangeList, QVariantList{with(kChange, "object_type_id", "records")}, "object_type_id"},
    {"action missing", Kind::GetChangeList, QVariantList{with(kChange, "action_id", {})}, "action_id"},
    {"entry no dictionary", Kind::GetChangeList, QVariantList{kChange, "50001"}, "item 2"},
    {"change list as a dictionary", Kind::GetChangeList, kChange, "not a list"},

    // Records: a real date, a known operation type, ids and references in range.
    {"record", Kind::GetRecordList, records(kRecord), nullptr},
    {"records as a list", Kind::GetRecordList, QVariantList{kRecord}, nullptr},
    {"leap day", Kind::GetRecordList, records(with(kRecord, "operation_date", "2024-02-29 23:59:59")), nullptr},
    {"exchange", Kind::GetRecordList, records(with(kRecord, "operation_type", "5")), nullptr},
    {"reference none marks", Kind::GetRecordList,
     records(with(with(kRecord, "budget_object_id", "-1"), "server_move_id", "0")), nullptr},
    {"impossible date", Kind::GetRecordList, records(with(kRecord, "operation_date", "2026-02-30 10:00:00")),
     "operation_date"},
    {"month 13", Kind::GetRecordList, records(with(kRecord, "operation_date", "2026-13-01 10:00:00")),
     "operation_date"},
    {"date as a word", Kind::GetRecordList, records(with(kRecord, "operation_date", "yesterday")), "operation_date"},
    {"date missing", Kind::GetRecordList, records(with(kRecord, "operation_date", {})), "operation_date"},
    {"operation type 77", Kind::GetRecordList, records(with(kRecord, "operation_type", "77")), "operation_type"},
    {"operation type 1", Kind::GetRecordList, records(with(kRecord, "operation_type", "1")), "operation_type"},
    {"operation type missing", Kind::GetRecordList, records(with(kRecord, "operation_type", {})), "operation_type"},
    {"negative record id", Kind::GetRecordList, records(with(kRecord, "id", "-5")), "\"id\""},
    {"negative reference", Kind::GetRecordList, records(with(kRecord, "place_id", "-5")), "place_id"},
    {"overflowing reference", Kind::GetRecordList, records(with(kRecord, "currency_id", "99999999999")), "currency_id"},
    {"partner no number", Kind::GetRecordList, records(with(kRecord, "server_change_id", "x")), "server_change_id"},
    {"record no dictionary", Kind::GetRecordList, QVariantMap{{"50001", "50001"}}, "item 1"},
    {"one id in two records", Kind::GetRecordList, QVariantMap{{"1", kRecord}, {"50001", kRecord}}, "\"id\" of item 2"},
    {"one id in two records of a list, written two ways", Kind::GetRecordList,
     QVariantList{kRecord, with(kRecord, "id", "0050001")}, "\"id\" of item 2"},

    // Amounts: whole cents (or a decimal of them) that a double holds exactly, within the largest
    // amount the service takes.
    {"amount zero", Kind::GetRecordList, records(with(kRecord, "sum", "0")), nullptr},
    {"amount with a fraction", Kind::GetRecordList, records(with(kRecord, "sum", "-1250.5")), nullptr},
    {"largest amount", Kind::GetRecordList, records(with(kRecord, "sum", "922337203685400")), nullptr},
    {"amount of fifteen digits", Kind::GetRecordList, records(with(kRecord, "sum", "-1250.00000000001")), nullptr},
    {"amount NaN", Kind::GetRecordList, records(with(kRecord, "sum", "NaN")), "sum"},
    {"amount infinite", Kind::GetRecordList, records(with(kRecord, "sum", "inf")), "sum"},
    {"amount with trailing letters", Kind::GetRecordList, records(with(kRecord, "sum", "-1250abc")), "sum"},
    {"amount with an exponent", Kind::GetRecordList, records(with(kRecord, "sum", "1e3")), "sum"},
    {"amount of seventeen digits", Kind::GetRecordList, records(with(kRecord, "sum", "-1250.000000000001")), "sum"},
    {"amount past the largest", Kind::GetRecordList, records(with(kRecord, "sum", "922337203685401")), "sum"},
    {"largest amount behind seventy zeros", Kind::GetRecordList,
     records(with(kRecord, "sum", QString(70, u'0') + "922337203685400.00")), nullptr},
    {"past the largest behind seventy zeros", Kind::GetRecordList,
     records(with(kRecord, "sum", "-" + QString(70, u'0') + "922337203685401")), "sum"},
    {"amount of twenty digits", Kind::GetRecordList, records(with(kRecord, "sum", "99999999999999999999")), "sum"},
    {"amount empty", Kind::GetRecordList, records(with(kRecord, "sum", "")), "sum"},
    {"amount missing", Kind::GetRecordList, records(with(kRecord, "sum", {})), "sum"},
    {"amount as a dictionary", Kind::GetRecordList, records(with(kRecord, "sum", QVariantMap{{"b", "5"}})), "sum"},

    // Texts and flags: markup in place of text is refused, not stored as an empty text.
    {"comment", Kind::GetRecordList, records(with(kRecord, "comment", "lunch & co")), nullptr},
    {"comment holding an element", Kind::GetRecordList,
     records(with(kRecord, "comment", QVariantMap{{"nodeContent", "lunch"}, {"childs", QVariantMap{{"b", "x"}}}})),
     "comment"},
    {"flag as a list", Kind::GetRecordList, records(with(kRecord, "is_duty", QVariantList{"f", "t"})), "is_duty"},

    // The other lists: their ids, family ids, references, owners and dates.
    {"category", Kind::GetCategoryList, QVariantList{kCategory}, nullptr},
    {"source", Kind::GetSourceList, QVariantList{kCategory}, nullptr},
    {"parent below -1", Kind::GetCategoryList, QVariantList{with(kCategory, "parent_id", "-2")}, "parent_id"},
    {"negative family", Kind::GetSourceList, QVariantList{with(kCategory, "budget_family_id", "-3")},
     "budget_family_id"},
    {"place", Kind::GetPlaceList, QVariantList{with(kPlace, "purse_of_nuid", "1000000000539")}, nullptr},
    {"place owner negative", Kind::GetPlaceList, QVariantList{with(kPlace, "purse_of_nuid", "-1")}, "purse_of_nuid"},
    {"currency id missing", Kind::GetCurrencyList, QVariantList{QVariantMap{{"name", "RUB"}, {"family_id", "77"}}},
     "\"id\""},
    {"tag family overflowing", Kind::GetTagList,
     QVariantList{QVariantMap{{"id", "50030"}, {"family_id", "4294967373"}}}, "family_id"},
    {"order", Kind::GetOrderList, QVariantList{kOrder}, nullptr},
    {"order owner with a sign", Kind::GetOrderList, QVariantList{with(kOrder, "user_id", "+1000000000539")}, "user_id"},
    {"accum", Kind::GetAccumList, QVariantList{kAccum}, nullptr},
    {"accum impossible creation date", Kind::GetAccumList, QVariantList{with(kAccum, "created", "2024-02-30 09:00:00")},
     "created"},
    {"accum group negative", Kind::GetAccumList, QVariantList{with(kAccum, "order_id", "-7")}, "order_id"},
    {"accum price NaN", Kind::GetAccumList, QVariantList{with(kAccum, "sum_need", "NaN")}, "sum_need"},
    {"accum priority no number", Kind::GetAccumList, QVariantList{with(kAccum, "priority", "first")}, "priority"},
    {"category name holding an element", Kind::GetCategoryList,
     QVariantList{with(kCategory, "name", QVariantMap{{"i", "Food"}})}, "name"},
    {"place sort no number", Kind::GetPlaceList, QVariantList{with(kPlace, "sort", "3rd")}, "sort"},
    {"place icon no number", Kind::GetPlaceList, QVariantList{with(kPlace, "icon_id", "x")}, "icon_id"},
    {"currency rate", Kind::GetCurrencyList, QVariantList{QVariantMap{{"id", "50004"}, {"course", "0.0125"}}}, nullptr},
    {"currency rate infinite", Kind::GetCurrencyList, QVariantList{QVariantMap{{"id", "50004"}, {"course", "inf"}}},
     "course"},
    {"currency rate with letters", Kind::GetCurrencyList,
     QVariantList{QVariantMap{{"id", "50004"}, {"course", "90rub"}}}, "course"},
    {"currency code holding an element", Kind::GetCurrencyList,
     QVariantList{QVariantMap{{"id", "50004"}, {"code", QVariantMap{{"b", "USD"}}}}}, "code"},
    {"tag name as a list", Kind::GetTagList,
     QVariantList{QVariantMap{{"id", "50030"}, {"name", QVariantList{"a", "b"}}}}, "name"},
    {"order name holding an element", Kind::GetOrderList, QVariantList{with(kOrder, "name", QVariantMap{{"b", "x"}})},
     "name"},

    // Id answers of uploads: both ids positive and 32-bit.
    {"added answer", Kind::SetRecordList, QVariantList{kAdded}, nullptr},
    {"updated answer", Kind::SetPlaceList, QVariantList{QVariantMap{{"server_id", "50002"}, {"status", "updated"}}},
     nullptr},
    {"server id negative", Kind::SetRecordList, QVariantList{with(kAdded, "server_id", "-5")}, "server_id"},
    {"server id overflowing", Kind::SetCurrencyList, QVariantList{with(kAdded, "server_id", "99999999999")},
     "server_id"},
    {"client id no number", Kind::SetAccumList, QVariantList{with(kAdded, "client_id", "abc")}, "client_id"},

    // Balances: the place and currency they name.
    {"balance", Kind::GetBalance, QVariantList{kBalance}, nullptr},
    {"balance place negative", Kind::GetBalance, QVariantList{with(kBalance, "place_id", "-5")}, "place_id"},
    {"balance sum with letters", Kind::GetBalance, QVariantList{with(kBalance, "sum", "12x")}, "sum"},

    // What the service made of SMS texts and receipts: an empty item (nothing recognised) and an
    // empty value pass, a date the service could not give passes (the text keeps its own time).
    {"parsed text", Kind::ParseTextData, QVariantList{kParsed}, nullptr},
    {"nothing recognised", Kind::ParseTextData, QVariantList{QVariant(), kParsed}, nullptr},
    {"empty comment", Kind::ParseTextData,
     QVariantList{with(kParsed, "comment", QVariant(QMetaType(QMetaType::QString)))}, nullptr},
    {"empty sum", Kind::ParseTextData, QVariantList{with(kParsed, "sum", QVariant(QMetaType(QMetaType::QString)))},
     nullptr},
    {"parsed date as a word", Kind::ParseTextData, QVariantList{with(kParsed, "date", "вчера")}, nullptr},
    {"parsed sum with letters", Kind::ParseTextData, QVariantList{with(kParsed, "sum", "345abc")}, "sum"},
    {"parsed sum NaN", Kind::ParseTextData, QVariantList{QVariant(), with(kParsed, "sum", "NaN")}, "sum"},
    {"parsed sum beyond the largest", Kind::ParseTextData, QVariantList{with(kParsed, "sum", "1e300")}, "sum"},
    {"parsed currency with letters", Kind::ParseTextData, QVariantList{with(kParsed, "cur", "RUB")}, "cur"},
    {"parsed place past 32 bits", Kind::ParseTextData, QVariantList{with(kParsed, "place_from_id", "4294967296")},
     "place_from_id"},
    {"parsed item no dictionary", Kind::ParseTextData, QVariantList{"345"}, "item 1"},

    // Answers that store nothing of theirs are not looked at.
    {"right access", Kind::GetRightAccess, "whatever", nullptr},
    {"deletion", Kind::DeleteObject, "anything", nullptr},
};

TEST(ReplyValidatorTest, HostileFieldsAreRefusedAndEdgeValuesPass)
{
    // Each case is traced by its name. An ASSERT failure returns from the whole test, so the cases
    // after it are not checked in that run.
    for (const ValidatorCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<ReplyProblem> problem = ReplyValidator::problemIn(c.kind, c.answer);
        if (!c.refusedField) {
            // gtest builds this message only on failure, when a problem exists, so value_or falls
            // back to the empty problem only in the passing case.
            EXPECT_FALSE(problem.has_value()) << problem.value_or(ReplyProblem{}).text.toStdString();
            continue;
        }
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->text.contains(QLatin1String(c.refusedField))) << problem->text.toStdString();
    }
}

TEST(ReplyValidatorTest, AHugeValueIsQuotedShort)
{
    // A revision of 20 million digits must be refused with a problem text shorter than 200
    // characters, so the quoted value is cut short.
    const QString huge(20 * 1000 * 1000, QLatin1Char('7'));
    const std::optional<ReplyProblem> problem = ReplyValidator::problemIn(Kind::GetCurrentRevision, huge);
    ASSERT_TRUE(problem.has_value());
    EXPECT_LT(problem->text.size(), 200);
}

} // namespace
