// Text parsing (SMS texts and receipt codes) and the web channels: error reports, receipt
// upload, what's-new, icons and the account-deletion page.
#include "StandinClient.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace EnvelopeTexts;

namespace {

class TextChannelsTest : public StandinTest {
protected:
    // Besides the family, the fixture notes a currency that already exists, adds a second one and
    // adds two places. The parse tests compare against their ids.
    void SetUp() override
    {
        StandinTest::SetUp();
        addFamilyOfTwo();
        // The family's first currency is used as the rouble that "RUB" and "руб" texts resolve to.
        rouble = service.withData(
            [this](StandinData& data) { return data.objects(familyId, ObjectKind::Currency).front()->id; });
        dollar = service.addObject(familyId, ObjectKind::Currency, {{"name", "Dollar"}, {"code", "USD"}});
        card = service.addObject(familyId, ObjectKind::Place, {{"name", "Visa"}});
        cash = service.addObject(familyId, ObjectKind::Place, {{"name", "Cash"}});
    }

    QVariantList parse(const QStringList& texts, const QString& login = kAnna)
    {
        // The text parser receives cash, 70001, 70002 and card ahead of the texts. The results
        // below show cash as the fallback place, card for "Visa", and 70001 and 70002 as the
        // categories for expenses and incomes respectively.
        return call("parseTextData", parseDefaults(cash, 70001, 70002, card) + stringList(texts), login).list();
    }

    // Returns the raw httplib result, so tests can read the status and a binary body.
    httplib::Result get(const std::string& target, const httplib::Headers& headers = {})
    {
        httplib::Client client("127.0.0.1", service.port());
        return client.Get(target, headers);
    }

    qint64 rouble = 0, dollar = 0, card = 0, cash = 0;
};

// Reply maps hold text, so ids are compared as decimal strings.
QString id(qint64 value)
{
    return QString::number(value);
}

TEST_F(TextChannelsTest, SmsTextsAreAnsweredOneItemEachInOrder)
{
    const QVariantList answers = parse({
        "Visa*1234 purchase 250.50 RUB 12.01.24 14:30 SHOP",
        "Card credited 1000 USD",
        "Transfer 99,90 руб to card",
        "Your code 1234 for login",
        "Hello, it's nothing",
    });
    ASSERT_EQ(answers.size(), 5);
    // Sums are in hundredths and negative for type 3: 250.50 gives -25050. "12.01.24 14:30"
    // becomes "2024-01-12 14:30:00", and "Visa" selects the card place.
    EXPECT_EQ(answers[0].toMap(),
              QVariantMap({{"type", "3"},
                           {"sum", "-25050"},
                           {"cur", id(rouble)},
                           {"date", "2024-01-12 14:30:00"},
                           {"is_defaultdate", "false"},
                           {"is_autodetected", "true"},
                           {"place_from_id", id(card)},
                           {"cat_id", "70001"}}));
    // With no date in the text, is_defaultdate is true and no date key appears. With no place
    // named, cash is used; 1000 USD gives 100000 in the dollar currency.
    EXPECT_EQ(answers[1].toMap(),
              QVariantMap({{"type", "2"},
                           {"sum", "100000"},
                           {"cur", id(dollar)},
                           {"is_defaultdate", "true"},
                           {"is_autodetected", "false"},
                           {"place_from_id", id(cash)},
                           {"cat_id", "70002"}}));
    EXPECT_EQ(answers[2].toMap().value("type"), "4");
    // The comma acts as the decimal sign, so "99,90" gives 9990. A transfer names its target as
    // place_to_id.
    EXPECT_EQ(answers[2].toMap().value("sum"), "9990");
    EXPECT_EQ(answers[2].toMap().value("place_to_id"), id(card));
    EXPECT_EQ(answers[3].toMap(), QVariantMap({{"type", "1"}}));
    // An unrecognised text comes back as an empty item, which fold turns into a null QVariant.
    EXPECT_TRUE(answers[4].isNull());
}

TEST_F(TextChannelsTest, ReceiptCodesFollowTheUsersRules)
{
    // Reading the revision first means the change list afterwards shows only what parsing created.
    const QString before = call("getCurrentRevision").text();
    // The second code carries a time that cannot be read and is answered with type -10 only.
    const QVariantList answers = parse({"QR:t=20240112T1430&s=1234.50&fn=1&i=2&fp=3&n=1", "QR:t=soon&s=1"});
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0].toMap().value("type"), "3");
    EXPECT_EQ(answers[0].toMap().value("sum"), "-123450");
    EXPECT_EQ(answers[0].toMap().value("date"), "2024-01-12 14:30:00");
    EXPECT_EQ(answers[1].toMap(), QVariantMap({{"type", "-10"}}));
    // The accepted receipt became a record of the family, announced in the change list.
    const QVariantList changes = call("getChangeList", revision(before), kBoris).list();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].toMap().value("object_type_id"), "1");
    const QVariantMap record =
        call("getRecordList", recordListParams() + idList({changes[0].toMap().value("object_id").toLongLong()}))
            .map()
            .first()
            .toMap();
    EXPECT_EQ(record.value("place_id"), id(cash));
    EXPECT_EQ(record.value("sum"), "-123450");

    // With Boris's receiptRules off, a receipt code is answered with type -12 instead of a record.
    service.withData([](StandinData& data) { data.mutableUser(data.userByEmail(kBoris)->id)->receiptRules = false; });
    EXPECT_EQ(parse({"QR:t=20240112T1430&s=1.00"}, kBoris).value(0).toMap(), QVariantMap({{"type", "-12"}}));
}

TEST_F(TextChannelsTest, ErrorReportsAreAcceptedAndLogged)
{
    // The log keeps the raw body, so the still-encoded "x%26y" is compared as sent.
    const std::string form = "UserID=1000000001000&Login=anna%40example.org&Version=1.0&Systemversion=1.0&Body=x%26y";
    const SoapReply reply = post("/?module=v2_start&action=ios_bug", form, "application/x-www-form-urlencoded");
    EXPECT_EQ(reply.status, 200);
    const QList<LoggedRequest> reports = service.log().entries("errorReport");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].body, QByteArray::fromStdString(form));
    EXPECT_EQ(reports[0].headers.value("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(TextChannelsTest, ReceiptUploadAnswersWithTheKeywords)
{
    // JPEG start bytes followed by filler. The %PDF case shows the reply depends on the content,
    // not on the declared image/jpeg.
    const std::string jpeg = "\xff\xd8\xff\xe0 rest of the picture";
    service.withData([](StandinData& data) {
        data.addUser({539, "demo@example.org", "zuqe", "Demo", data.userByEmail(kAnna)->familyId});
    });
    const struct {
        const char* login;
        const char* password;
        std::optional<std::string> file;
        const char* reply;
    } cases[] = {
        {kAnna, "wrong", jpeg, "login failed"},
        {kAnna, kPassword, std::nullopt, "no file"},
        {kAnna, kPassword, std::string(), "zero file size"},
        {kAnna, kPassword, std::string(5 * 1024 * 1024 + 1, '\xff'), "size invalid"},
        {kAnna, kPassword, std::string("%PDF-1.4"), "invalid image type"},
        {"demo@example.org", "zuqe", jpeg, "demo account"},
        {kAnna, kPassword, jpeg, "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        httplib::MultipartFormDataItems items{{"pass", c.password, "", ""}, {"login", c.login, "", ""}};
        // std::nullopt sends no file part, while an empty string sends a part of zero size; the
        // two get different replies.
        if (c.file)
            items.push_back({"checkFile", *c.file, "file.jpg", "image/jpeg"});
        httplib::Client client("127.0.0.1", service.port());
        client.set_write_timeout(60); // a 5 MB body under sanitizers on a busy machine
        client.set_read_timeout(60);
        const auto result = client.Post("/?module=v2_fileLoad&action=check_submit", items);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->body, c.reply);
    }
}

TEST_F(TextChannelsTest, WhatsNewIconsAndDeletionPage)
{
    service.withData([](StandinData& data) {
        data.setWhatsNew(QJsonObject{{"id", 3}, {"title", "New"}, {"text", "<b>Hello</b>"}});
    });
    const auto message = get("/?action=message");
    ASSERT_TRUE(message);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(message->body)).object().value("id").toInt(), 3);

    const struct {
        const char* target;
        int status;
    } icons[] = {{"/img/pl1.png", 200},
                 {"/img/pl20.png", 200},
                 {"/gif.htm?icId=21", 200},
                 {"/img/pl21.png", 404},
                 {"/gif.htm?icId=20", 404},
                 {"/img/pl0.png", 404},
                 {"/img/pl99999999999999999999.png", 404},
                 {"/gif.htm?icId=x", 404}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.target);
        const auto result = get(icon.target);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, icon.status);
        if (icon.status == 200) {
            // A served icon must begin with the PNG signature.
            EXPECT_EQ(result->body.substr(0, 4), "\x89PNG");
        }
    }

    EXPECT_EQ(
        get("/?module=v2_tamLedgPrivateDeleteMain", {{"x-user-login", kAnna}, {"x-user-password", kPassword}})->status,
        200);
    const QList<LoggedRequest> pages = service.log().entries("deletePage");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].headers.value("x-user-login"), kAnna);
    EXPECT_EQ(pages[0].headers.value("x-user-password"), kPassword);
}

} // namespace
