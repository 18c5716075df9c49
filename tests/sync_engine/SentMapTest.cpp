// Recognising the service's copy of an addition or change from the map that was sent: the values that
// describe the object must agree in the forms the service gives them back; the client's own
// ids are no part of the comparison. Every copy recognised has the key of what was sent, by
// which the settling looks its candidates up.
#include "sync/engine/SentMap.h"
#include "sync/engine/UploadMaps.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Whether the object is the copy of what was sent; a copy also has the key of what was sent, or
// the settling, which looks its candidates up by that key, would never compare it.
bool matchesFoundByKey(const QString& sent, const QVariantMap& object)
{
    // The text is parsed once, and the same items serve both the match and the key lookup.
    const QJsonArray items = SentMap::items(sent);
    const bool matches = SentMap::matches(items, object);
    if (matches) {
        // The key is worked out from the copy and compared with the key of the sent items.
        EXPECT_EQ(SentMap::key(items, object), SentMap::key(items)) << "a copy the key does not find";
    }
    // The overload that takes the text must give the same answer as the one that takes parsed
    // items, so every case checks both.
    EXPECT_EQ(SentMap::matches(sent, object), matches);
    return matches;
}

} // namespace

TEST(SentMapTest, TheServicesCopyAgreesWithTheMapSentAndNothingElseDoes)
{
    // The local form of the record: the object under "object_id", the flag as "false", and a
    // comment holding an apostrophe and angle brackets.
    const QVariantMap record{{"id", "31"},         {"place_id", "7"},        {"object_id", "9"},
                             {"sum", "-1250"},     {"comment", "it's <ok>"}, {"operation_date", "2024-03-01 10:00:00"},
                             {"currency_id", "3"}, {"is_duty", "false"},     {"operation_type", "4"}};
    const QString sent = SentMap::text(UploadMaps::record(record, QStringLiteral("add"), QStringLiteral("30")));
    // The service's form: its own id 70001, the object under "budget_object_id", the flag as "f",
    // and an extra "server_move_id". None of these may stop a match.
    const QVariantMap copy{{"id", "70001"},           {"place_id", "7"},
                           {"budget_object_id", "9"}, {"sum", "-1250"},
                           {"comment", "it's <ok>"},  {"operation_date", "2024-03-01 10:00:00"},
                           {"currency_id", "3"},      {"is_duty", "f"},
                           {"operation_type", "4"},   {"server_move_id", "70000"}};
    // Returns the copy with one key replaced or added, leaving `copy` itself unchanged.
    const auto with = [&](const char* key, const QVariant& value) {
        QVariantMap changed = copy;
        changed.insert(QLatin1String(key), value);
        return changed;
    };
    // Amounts compare by value, so " -01250.000" matches "-1250" while "-1250.5" and "-1251" do
    // not. Entities in a comment are read back as their characters. A missing false flag matches,
    // but a missing or empty comment that was sent non-empty does not.
    const struct {
        const char* name;
        QVariantMap object;
        bool matches;
    } cases[] = {
        {"the service's copy, flag as t/f, own ids and partner", copy, true},
        {"the amount written otherwise", with("sum", " -01250"), true},
        {"the amount with a fraction of zeros", with("sum", "-1250.0"), true},
        {"the amount with a fraction of zeros, written otherwise", with("sum", " -01250.000"), true},
        {"another amount with a fraction", with("sum", "-1250.5"), false},
        {"the comment with its entities written out", with("comment", "it's &lt;ok&gt;"), true},
        {"a flag sent false and given back empty",
         [&] {
             // is_duty was sent false, so its absence still matches.
             QVariantMap less = copy;
             less.remove("is_duty");
             return less;
         }(),
         true},
        {"the comment emptied",
         [&] {
             // The comment was sent non-empty, so its absence does not match.
             QVariantMap less = copy;
             less.remove("comment");
             return less;
         }(),
         false},
        {"the comment emptied, read with empty values kept", with("comment", ""), false},
        {"the amount given back empty", with("sum", ""), false},
        {"another amount", with("sum", "-1251"), false},
        {"another comment", with("comment", "it's ok"), false},
        {"another flag", with("is_duty", "t"), false},
        {"another date", with("operation_date", "2024-03-01 10:00:01"), false},
        {"nothing in common", QVariantMap{{"id", "70001"}, {"name", "Cash"}}, false},
    };
    for (const auto& c : cases) {
        // Names the failing case in the report, because all cases share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchesFoundByKey(sent, c.object), c.matches);
    }
}

// What the service's lists leave out: an empty value (read as a missing one), and keys some lists
// never carry. A value sent empty matches its absence; a value sent as "none" (0) too.
TEST(SentMapTest, WhatTheListsLeaveOutMatchesOnlyWhatWasSentEmpty)
{
    // The comment is sent empty and the flag true, so they test the opposite sides from the first
    // test.
    const QVariantMap record{{"id", "31"},         {"place_id", "7"},   {"object_id", "9"},
                             {"sum", "-1250"},     {"comment", ""},     {"operation_date", "2024-03-01 10:00:00"},
                             {"currency_id", "3"}, {"is_duty", "true"}, {"operation_type", "3"}};
    const RepositoryObject sharedPlace{50010,
                                       50001,
                                       50000,
                                       2,
                                       QStringLiteral("Cash"),
                                       QStringLiteral("0"),
                                       QStringLiteral("false"),
                                       QStringLiteral("false"),
                                       QStringLiteral("false"),
                                       3,
                                       0};
    const CurrencyObject currency{50020, QStringLiteral("Euro"), QStringLiteral("EUR"), 90.5, 50000, false, true,
                                  false};
    // place_id is 0 ("none") and is_accum is false. Only is_family is true.
    const QVariantMap purchase{{"id", 50030},
                               {"sum_need", "2.50"},
                               {"sum_currency_id", 50020},
                               {"budget_family_id", 50000},
                               {"name", "Milk"},
                               {"comment", "2 l"},
                               {"priority", 1},
                               {"place_id", 0},
                               {"is_family", true},
                               {"is_accum", false},
                               {"created", "2024-03-01 10:00:00"},
                               {"user_id", "1000000000042"},
                               {"order_id", 50040}};
    // An update: no third argument is given, unlike the addition in the first test.
    const QString recordSent = SentMap::text(UploadMaps::record(record, QStringLiteral("upd")));
    const QString placeSent = SentMap::text(UploadMaps::place(sharedPlace, QStringLiteral("server_id")));
    const QString currencySent = SentMap::text(UploadMaps::currency(currency, QStringLiteral("server_id")));
    const QString purchaseSent = SentMap::text(UploadMaps::purchase(purchase, QStringLiteral("server_id")));

    // No "comment" key: the comment was sent empty, so leaving it out matches.
    const QVariantMap recordCopy{{"id", "31"},
                                 {"place_id", "7"},
                                 {"budget_object_id", "9"},
                                 {"sum", "-1250"},
                                 {"operation_date", "2024-03-01 10:00:00"},
                                 {"currency_id", "3"},
                                 {"is_duty", "t"},
                                 {"operation_type", "3"}};
    // As the lists give them: no parent, type or owner of a shared place; a currency's family
    // under its own key; no place of a purchase without one.
    const QVariantMap placeCopy{
        {"id", "50010"},      {"budget_family_id", "50000"}, {"name", "Cash"}, {"is_hidden", "f"},
        {"is_for_duty", "f"}, {"is_autohide", "f"},          {"sort", "3"},    {"icon_id", "0"}};
    // The family is under "family_id", and the rate is "90.5" as text.
    const QVariantMap currencyCopy{{"id", "50020"},     {"family_id", "50000"}, {"code", "EUR"},
                                   {"name", "Euro"},    {"course", "90.5"},     {"is_hidden", "f"},
                                   {"is_default", "f"}, {"is_autoupdate", "t"}};
    // There is no "place_id" key against the 0 that was sent, and sum_need comes back as "250"
    // against the "2.50" in the purchase. The case still expects a match.
    const QVariantMap purchaseCopy{{"id", "50030"},
                                   {"family_id", "50000"},
                                   {"order_id", "50040"},
                                   {"sum_currency_id", "50020"},
                                   {"user_id", "1000000000042"},
                                   {"created", "2024-03-01 10:00:00"},
                                   {"sum_need", "250"},
                                   {"priority", "1"},
                                   {"name", "Milk"},
                                   {"comment", "2 l"},
                                   {"is_accum", "f"},
                                   {"is_family", "t"}};
    // Takes the map by value, so each case gets its own changed copy.
    const auto without = [](QVariantMap copy, const char* key) {
        copy.remove(QLatin1String(key));
        return copy;
    };
    const auto with = [](QVariantMap copy, const char* key, const char* value) {
        copy.insert(QLatin1String(key), QString::fromLatin1(value));
        return copy;
    };
    // `sent` refers to one of the four texts above, which outlive the table.
    const struct {
        const char* name;
        const QString& sent;
        QVariantMap copy;
        bool matches;
    } cases[] = {
        {"a record sent without a comment", recordSent, recordCopy, true},
        {"a record given a comment since", recordSent, with(recordCopy, "comment", "new"), false},
        {"a flag sent true and given back empty", recordSent, without(recordCopy, "is_duty"), false},
        {"a shared place", placeSent, placeCopy, true},
        {"a place given an owner since", placeSent, with(placeCopy, "purse_of_nuid", "1000000000042"), false},
        {"a place whose name was emptied", placeSent, without(placeCopy, "name"), false},
        {"a currency", currencySent, currencyCopy, true},
        {"a currency whose rate is given back within the margin", currencySent,
         with(currencyCopy, "course", "90.5000001"), true},
        {"a currency whose code was emptied", currencySent, without(currencyCopy, "code"), false},
        {"a purchase without a place", purchaseSent, purchaseCopy, true},
        {"a purchase given a place since", purchaseSent, with(purchaseCopy, "place_id", "50010"), false},
        {"a purchase whose comment was emptied", purchaseSent, without(purchaseCopy, "comment"), false},
        // Read without them, a purchase is the family's and accumulates.
        {"a purchase of the family given back without the flag", purchaseSent, without(purchaseCopy, "is_family"),
         true},
        {"a purchase sent not accumulating given back without the flag", purchaseSent,
         without(purchaseCopy, "is_accum"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchesFoundByKey(c.sent, c.copy), c.matches);
    }
}

// The kept text is JSON that reads back to the values sent, whatever characters a comment holds.
TEST(SentMapTest, ACommentWithQuotesBackslashesAndControlCharactersReadsBackAsSent)
{
    // The comment holds a quote, a backslash, a tab, a newline, control character 0x01 and two
    // non-ASCII letters, each of which JSON must escape or carry through.
    const QString comment = QStringLiteral("\"quoted\" back\\slash\ttab\nline\x01 end \u00e9\u20ac");
    const QVariantMap record{{"id", "31"},         {"place_id", "7"},    {"object_id", "9"},
                             {"sum", "-1250"},     {"comment", comment}, {"operation_date", "2024-03-01 10:00:00"},
                             {"currency_id", "3"}, {"is_duty", "false"}, {"operation_type", "3"}};
    const SoapMap map = UploadMaps::record(record, QStringLiteral("add"));
    const QString sent = SentMap::text(map);

    const QJsonDocument parsed = QJsonDocument::fromJson(sent.toUtf8());
    ASSERT_TRUE(parsed.isArray());
    QJsonArray expected;
    // Expected entries start at index 1. Each later map entry becomes a [key, type, value] array,
    // so the first entry is left out of the kept text.
    for (qsizetype i = 1; i < map.size(); ++i)
        expected.append(QJsonArray{map.at(i).key, map.at(i).type, map.at(i).value});
    EXPECT_EQ(parsed.array(), expected);

    // Renamed as the service gives it back: a new id, and the object under "budget_object_id".
    QVariantMap copy = record; // as the service gives it back
    copy.insert("id", "70001");
    copy.insert("budget_object_id", copy.take("object_id"));
    EXPECT_TRUE(matchesFoundByKey(sent, copy));
    // Dropping only the tab breaks the match, so control characters are compared as sent.
    copy.insert("comment", QString(comment).remove(QLatin1Char('\t')));
    EXPECT_FALSE(SentMap::matches(sent, copy));
}
