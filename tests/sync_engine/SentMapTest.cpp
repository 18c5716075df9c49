// Recognising the service's copy of an addition or change from the map that was sent: the values that
// describe the object must agree in the forms the service gives them back; the client's own
// ids are no part of the comparison.
#include "sync/engine/SentMap.h"
#include "sync/engine/UploadMaps.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(SentMapTest, TheServicesCopyAgreesWithTheMapSentAndNothingElseDoes)
{
    const QVariantMap record{{"id", "31"},         {"place_id", "7"},        {"object_id", "9"},
                             {"sum", "-1250"},     {"comment", "it's <ok>"}, {"operation_date", "2024-03-01 10:00:00"},
                             {"currency_id", "3"}, {"is_duty", "false"},     {"operation_type", "4"}};
    const QString sent = SentMap::text(UploadMaps::record(record, QStringLiteral("add"), QStringLiteral("30")));
    const QVariantMap copy{{"id", "70001"},           {"place_id", "7"},
                           {"budget_object_id", "9"}, {"sum", "-1250"},
                           {"comment", "it's <ok>"},  {"operation_date", "2024-03-01 10:00:00"},
                           {"currency_id", "3"},      {"is_duty", "f"},
                           {"operation_type", "4"},   {"server_move_id", "70000"}};
    const auto with = [&](const char* key, const QVariant& value) {
        QVariantMap changed = copy;
        changed.insert(QLatin1String(key), value);
        return changed;
    };
    const struct {
        const char* name;
        QVariantMap object;
        bool matches;
    } cases[] = {
        {"the service's copy, flag as t/f, own ids and partner", copy, true},
        {"a key the service leaves out",
         [&] {
             QVariantMap less = copy;
             less.remove("is_duty");
             return less;
         }(),
         true},
        {"another amount", with("sum", "-1251"), false},
        {"another comment", with("comment", "it's ok"), false},
        {"another flag", with("is_duty", "t"), false},
        {"another date", with("operation_date", "2024-03-01 10:00:01"), false},
        {"nothing in common", QVariantMap{{"id", "70001"}, {"name", "Cash"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SentMap::matches(sent, c.object), c.matches);
    }
}

// The kept text is JSON that reads back to the values sent, whatever characters a comment holds.
TEST(SentMapTest, ACommentWithQuotesBackslashesAndControlCharactersReadsBackAsSent)
{
    const QString comment = QStringLiteral("\"quoted\" back\\slash\ttab\nline\x01 end \u00e9\u20ac");
    const QVariantMap record{{"id", "31"},         {"place_id", "7"},    {"object_id", "9"},
                             {"sum", "-1250"},     {"comment", comment}, {"operation_date", "2024-03-01 10:00:00"},
                             {"currency_id", "3"}, {"is_duty", "false"}, {"operation_type", "3"}};
    const SoapMap map = UploadMaps::record(record, QStringLiteral("add"));
    const QString sent = SentMap::text(map);

    const QJsonDocument parsed = QJsonDocument::fromJson(sent.toUtf8());
    ASSERT_TRUE(parsed.isArray());
    QJsonArray expected;
    for (qsizetype i = 1; i < map.size(); ++i)
        expected.append(QJsonArray{map.at(i).key, map.at(i).type, map.at(i).value});
    EXPECT_EQ(parsed.array(), expected);

    QVariantMap copy = record;
    copy.insert("id", "70001");
    EXPECT_TRUE(SentMap::matches(sent, copy));
    copy.insert("comment", QString(comment).remove(QLatin1Char('\t')));
    EXPECT_FALSE(SentMap::matches(sent, copy));
}
