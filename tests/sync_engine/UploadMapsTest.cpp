// The upload maps as the service reads them: value formats per kind, the pair item of a
// transfer's or exchange's second record, escaping of typed texts only, and no empty numbers;
// an addition sent again from what was kept of it goes out as it first did.
#include "sync/engine/SentMap.h"
#include "sync/engine/UploadMaps.h"

#include <gtest/gtest.h>

namespace {

// Scans in order and returns the first matching item's value. The "<absent>" marker lets the tests
// tell a missing item apart from an item whose value is empty.
QString valueOf(const SoapMap& map, const QString& key)
{
    for (const MapItem& item : map) {
        if (item.key == key)
            return item.value;
    }
    return QStringLiteral("<absent>");
}

// A record in the form the store keeps it, with every value a string. `type` becomes
// "operation_type": the tests below use "3" for an expense, "4" for a transfer and "5" for an
// exchange.
QVariantMap recordDictionary(const QString& type)
{
    return {{"id", "12"},         {"place_id", "7"},    {"object_id", "9"},
            {"sum", "-1250"},     {"comment", "a<b"},   {"operation_date", "2024-03-01 10:00:00"},
            {"currency_id", "3"}, {"is_duty", "false"}, {"operation_type", type}};
}

} // namespace

// Each case checks how one key of one kind's map is written, so a failure names the exact key.
TEST(UploadMapsTest, ValuesTravelInTheFormsTheServiceReads)
{
    CurrencyObject currency{5, QStringLiteral("Euro"), QStringLiteral("EUR"), 90.5, 1, true, false, false};
    // The "&" in the name checks that a place's typed text is escaped. Its flags are already
    // strings and must go out as given, so "true" stays "true".
    RepositoryObject place{4,
                           0,
                           1,
                           2,
                           QStringLiteral("Cash & card"),
                           QStringLiteral("0"),
                           QStringLiteral("true"),
                           QStringLiteral("false"),
                           QStringLiteral("false"),
                           3,
                           0};
    // "sum_need" comes in units and must go out in cents: "0.29" becomes "29". Booleans become
    // "1"/"0". The thirteen-digit "user_id" is longer than any 32-bit number and must come through
    // digit for digit.
    const QVariantMap purchase{{"id", 8},           {"sum_need", "0.29"},         {"is_family", true},
                               {"is_accum", false}, {"user_id", "1000000000042"}, {"name", "Milk"}};
    const SoapMap currencyMap = UploadMaps::currency(currency, QStringLiteral("client_id"));
    const SoapMap placeMap = UploadMaps::place(place, QStringLiteral("server_id"));
    const SoapMap purchaseMap = UploadMaps::purchase(purchase, QStringLiteral("client_id"));

    // The cases hold references to the three maps above, which outlive the loop.
    const struct {
        const SoapMap& map;
        const char* key;
        const char* value;
    } cases[] = {
        {currencyMap, "client_id", "5"},
        {currencyMap, "is_default", "1"},
        {currencyMap, "is_hidden", "0"},
        {currencyMap, "course", "90.500000"},
        {placeMap, "server_id", "4"},
        {placeMap, "is_hidden", "true"},
        {placeMap, "name", "Cash &amp; card"},
        {purchaseMap, "sum_need", "29"},
        {purchaseMap, "is_family", "1"},
        {purchaseMap, "is_accum", "0"},
        {purchaseMap, "user_id", "1000000000042"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueOf(c.map, QLatin1String(c.key)), QLatin1String(c.value)) << c.key;
    EXPECT_EQ(currencyMap.front().key, "client_id");
    // A purchase without "sum_need" still sends "0" for it, so no empty number ever goes out.
    EXPECT_EQ(valueOf(UploadMaps::purchase({{"id", 8}}, QStringLiteral("client_id")), "sum_need"), "0");
}

TEST(UploadMapsTest, RecordsCarryTheirPairAndEscapedComment)
{
    // With "add" the id goes out as "client_id". With no partner id, "place_id" directly follows
    // it, so no pair item is present.
    const SoapMap expense = UploadMaps::record(recordDictionary("3"), QStringLiteral("add"));
    EXPECT_EQ(expense.front().key, "client_id");
    EXPECT_EQ(expense.at(1).key, "place_id"); // no pair item
    // For an expense, "object_id" travels as "budget_object_id". The comment's "<" is escaped, and
    // "sum" is passed on unchanged in cents.
    EXPECT_EQ(valueOf(expense, "budget_object_id"), "9");
    EXPECT_EQ(valueOf(expense, "comment"), "a&lt;b");
    EXPECT_EQ(valueOf(expense, "sum"), "-1250");

    // With a partner id, a transfer's "add" puts "client_move_id" right after the id.
    const SoapMap transfer = UploadMaps::record(recordDictionary("4"), QStringLiteral("add"), QStringLiteral("11"));
    EXPECT_EQ(transfer.at(1).key, "client_move_id");
    EXPECT_EQ(transfer.at(1).value, "11");

    // With "upd", an exchange uses "server_id" and "server_change_id" instead. Its
    // "budget_object_id" is its "place_id" 7, not the "object_id" 9.
    const SoapMap exchange = UploadMaps::record(recordDictionary("5"), QStringLiteral("upd"), QStringLiteral("11"));
    EXPECT_EQ(exchange.front().key, "server_id");
    EXPECT_EQ(exchange.at(1).key, "server_change_id");
    EXPECT_EQ(valueOf(exchange, "budget_object_id"), "7"); // an exchange names its own place
}

TEST(UploadMapsTest, NumbersTheObjectLacksAreLeftOut)
{
    // Two numbers are taken out and the comment is emptied, to show that missing numbers and empty
    // texts are treated differently.
    QVariantMap lonely = recordDictionary("3");
    lonely.remove("object_id");
    lonely.remove("currency_id");
    lonely.insert("comment", "");
    const SoapMap record = UploadMaps::record(lonely, QStringLiteral("upd"));
    // A number the dictionary lacks is left out, not sent as "" or "0".
    EXPECT_EQ(valueOf(record, "budget_object_id"), "<absent>");
    EXPECT_EQ(valueOf(record, "currency_id"), "<absent>");
    EXPECT_EQ(valueOf(record, "place_id"), "7");
    EXPECT_EQ(valueOf(record, "comment"), ""); // an empty text is still a value

    // "place_id" 0 is present and must go out as "0". The keys this dictionary lacks must be
    // absent, while the lacking "name" still goes out as "".
    const SoapMap purchase = UploadMaps::purchase({{"id", 8}, {"place_id", 0}}, QStringLiteral("client_id"));
    for (const char* key : {"sum_currency_id", "family_id", "priority", "user_id", "order_id"})
        EXPECT_EQ(valueOf(purchase, QLatin1String(key)), "<absent>") << key;
    EXPECT_EQ(valueOf(purchase, "place_id"), "0");
    EXPECT_EQ(valueOf(purchase, "name"), "");
}

TEST(UploadMapsTest, AnAdditionSentAgainFromWhatWasKeptIsTheMapFirstSent)
{
    const CurrencyObject currency{5, QStringLiteral("Euro"), QStringLiteral("EUR"), 90.5, 1, true, false, false};
    const RepositoryObject place{4, 0, 1, 2, QStringLiteral("Cash & card"), QStringLiteral("0"), QStringLiteral("true"),
                                 QStringLiteral("false"), QStringLiteral("false"), 3, 0};
    const QVariantMap purchase{{"id", 8},           {"sum_need", "0.29"},         {"is_family", true},
                               {"is_accum", false}, {"user_id", "1000000000042"}, {"name", "Milk & co"}};
    const struct {
        const char* kind;
        QString id;
        SoapMap sent;
        QString pairId; // the first record of its pair, on a pair's second
    } cases[] = {
        {"currencies", "5", UploadMaps::currency(currency, QStringLiteral("client_id")), {}},
        {"places", "4", UploadMaps::place(place, QStringLiteral("client_id")), {}},
        {"accums", "8", UploadMaps::purchase(purchase, QStringLiteral("client_id")), {}},
        {"records", "12", UploadMaps::record(recordDictionary("3"), QStringLiteral("add")), {}},
        {"records", "12", UploadMaps::record(recordDictionary("4"), QStringLiteral("add"), QStringLiteral("11")),
         QStringLiteral("11")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The first map is turned to text by SentMap::text and read back by mapItems. addition
        // rebuilds it for its kind and id, and withPartner adds the pair item back only when
        // pairId is non-empty.
        const SoapMap again = UploadMaps::withPartner(
            UploadMaps::addition(QLatin1String(c.kind), c.id, SentMap::mapItems(SentMap::text(c.sent))),
            QStringLiteral("add"), c.pairId);
        // ASSERT here, so that at(i) below never reads past the end of c.sent.
        ASSERT_EQ(again.size(), c.sent.size());
        for (qsizetype i = 0; i < again.size(); ++i) {
            // Key, type and value are compared position by position, so item order must survive
            // the round trip too.
            EXPECT_EQ(again.at(i).key, c.sent.at(i).key);
            EXPECT_EQ(again.at(i).type, c.sent.at(i).type);
            EXPECT_EQ(again.at(i).value, c.sent.at(i).value) << again.at(i).key.toStdString();
        }
    }
}
