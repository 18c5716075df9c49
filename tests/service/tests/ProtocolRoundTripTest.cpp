// The application's own request providers against the stand-in: the requests RequestBuilder
// writes are understood by the service, and the service's replies (results, maps, id answers,
// faults with status 500) are read by the application's reply parsing as intended.
#include "StandinClient.h"
#include "platform/DispatchQueue.h"
#include "support/EventLoop.h"
#include "sync/engine/UploadMaps.h"
#include "sync/protocol/DeleteObjectDataProvider.h"
#include "sync/protocol/LoginDataProvider.h"
#include "sync/protocol/ParseTextDataProvider.h"
#include "sync/protocol/ProtocolEnvironment.h"

#include <atomic>
#include <functional>

namespace {

// Records that the provider finished. The flag is atomic because it is set on the queue's thread
// while the test thread polls it.
class FinishFlag : public DataProviderDelegate {
public:
    void didFinishDataProviding(DataProvider*) override { finished = true; }
    std::atomic<bool> finished = false;
};

class ProtocolRoundTripTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        addFamilyOfTwo();
        // Points the application's protocol code at this service, with Anna's credentials and the
        // same escaping functions the tests use. The environment is installed globally for the
        // test.
        ProtocolEnvironment env;
        // The URL is captured by value when SetUp runs.
        env.serverAddress = [url = service.serviceUrl()] { return url; };
        env.credentials = [] { return Credentials{kAnna, kPassword}; };
        env.insertHTMLCodes = EnvelopeTexts::insertHtmlCodes;
        env.replaceHTMLCodes = replaceHtmlCodes;
        ProtocolEnvironment::install(env);
    }
    void TearDown() override
    {
        // The service refuses what a real one would not take: any refusal is the client's fault.
        EXPECT_EQ(service.log().refusalReport().toStdString(), "");
        // Restores the defaults, so the next test does not inherit this service's address or
        // credentials.
        ProtocolEnvironment::install(ProtocolEnvironment::defaults());
    }

    // Creates, starts and finishes a provider on the engine's kind of queue; released there too.
    template <typename Provider = SOAPRequestDataProvider, typename Prepare>
    QVariant run(Prepare prepare, qint64* faultCode = nullptr)
    {
        FinishFlag delegate;
        std::unique_ptr<Provider> provider;
        // Creation, preparation and start run in one block on the queue, so the provider is
        // touched only from that queue.
        queue.sync([&] {
            provider = std::make_unique<Provider>(&delegate, &queue);
            prepare(*provider);
            provider->startConnection();
        });
        // Waits up to 20000 ms for the delegate. On a timeout the test goes on and reads whatever
        // the provider holds.
        EXPECT_TRUE(waitUntil([&] { return delegate.finished.load(); }, 20000));
        QVariant parsed;
        queue.sync([&] {
            // Result, fault code and destruction happen in one queue block, so the provider is
            // also destroyed on the queue it was made on.
            parsed = provider->parsedData();
            if (faultCode)
                *faultCode = provider->SOAPErrorCode();
            provider.reset();
        });
        return parsed;
    }

    DispatchQueue queue{QStringLiteral("Sync_Queue_for_database")};
};

// Builds a place the way the application sends one, with sort reusing the client id.
SoapMap placeMap(const QString& clientId, const QString& name)
{
    return {{"client_id", "int", clientId},
            {"parent_id", "int", "0"},
            {"budget_family_id", "int", "1"},
            {"type", "int", "2"},
            {"name", "string", EnvelopeTexts::insertHtmlCodes(name)},
            {"is_hidden", "boolean", "false"},
            {"is_for_duty", "boolean", "true"},
            {"is_autohide", "boolean", "false"},
            {"sort", "int", clientId},
            {"purse_of_nuid", "string", "0"},
            {"icon_id", "int", "0"}};
}

TEST_F(ProtocolRoundTripTest, LoginAndWrongPassword)
{
    qint64 fault = 0;
    run<LoginDataProvider>(
        [](LoginDataProvider& p) {
            p.setLogin(kAnna);
            p.setPassword(kPassword);
        },
        &fault);
    // A fault code of 0 means the login succeeded.
    EXPECT_EQ(fault, 0);

    run<LoginDataProvider>(
        [](LoginDataProvider& p) {
            p.setLogin(kAnna);
            // The wrong password contains < and &, so it must pass through the escaping before the
            // service reads it. The service answers fault 4.
            p.setPassword("wr<ng&");
        },
        &fault);
    EXPECT_EQ(fault, 4);
}

TEST_F(ProtocolRoundTripTest, UploadsChangeListsAndFetchesAreUnderstood)
{
    // Read before the upload, so the change list afterwards holds exactly the two new places.
    const QString start = run([](auto& p) { p.requestGetCurrentRevision(); }).toString();
    const QVariantList answers = run([](auto& p) {
                                     p.requestSetPlaceList({placeMap("7", "Anna's kiosk"), placeMap("8", "Bank")});
                                 }).toList();
    ASSERT_EQ(answers.size(), 2);
    const QVariantMap first = answers[0].toMap();
    EXPECT_EQ(first.value("client_id"), "7");
    EXPECT_GE(first.value("server_id").toLongLong(), 50000);

    const QVariantList changes = run([&](auto& p) { p.requestGetChangeList(start); }).toList();
    ASSERT_EQ(changes.size(), 2);
    // The change list follows upload order, so its first entry is the first place.
    EXPECT_EQ(changes[0].toMap().value("object_id"), first.value("server_id"));

    const QVariantList places =
        run([&](auto& p) { p.requestGetPlaceList(QStringList{first.value("server_id").toString()}); }).toList();
    ASSERT_EQ(places.size(), 1);
    EXPECT_EQ(places[0].toMap().value("name"), "Anna's kiosk");

    // With no records yet, the parsed data is an invalid QVariant rather than an empty list.
    EXPECT_FALSE(run([](auto& p) { p.requestGetRecordList(std::nullopt); }).isValid()); // no records yet
    EXPECT_EQ(run([](auto& p) { p.requestGetCurrencyList(std::nullopt); }).toList().size(), 1);
    // The balance result is not checked. Only the refusal report in TearDown judges this request.
    run([](auto& p) { p.requestGetBalance(); });

    qint64 fault = -1;
    run<DeleteObjectDataProvider>(
        [&](DeleteObjectDataProvider& p) {
            p.requestDeleteObjectObjType(first.value("server_id").toString(), "repository");
        },
        &fault);
    EXPECT_EQ(fault, 0);
    // After the deletion the service holds no object under that id.
    EXPECT_FALSE(service.object(first.value("server_id").toLongLong()));

    // Every request was read as the method it names.
    for (const LoggedRequest& request : service.log().entries())
        EXPECT_NE(request.method, "unreadable");
    // The upload went out as exactly one request.
    EXPECT_EQ(service.log().entries("setPlaceList").size(), 1);
}

TEST_F(ProtocolRoundTripTest, EveryCallOfTheCatalogueIsTakenAsWritten)
{
    const QStringList ids{"50001", "50002"};
    // Maps as the engine makes them, of objects that lack a relation (a purchase without
    // currency or group, a record without category or currency): such values are left out.
    const QList<SoapMap> purchases{UploadMaps::purchase(
        {{"id", 9}, {"place_id", 0}, {"name", "Bike"}, {"user_id", "1000000000042"}}, "client_id")};
    const QList<SoapMap> currencies{{{"client_id", "int", "10"},
                                     {"code", "string", ""},
                                     {"course", "float", "1.000000"},
                                     {"is_default", "boolean", "0"}}};
    const QList<SoapMap> records{UploadMaps::record(
        {{"id", "11"}, {"place_id", "50001"}, {"sum", "-1250"}, {"is_duty", "false"}, {"operation_type", "3"}}, "add")};
    // Each entry sends one catalogue request. The service must take each one without a fault, so
    // the fault code must be 0.
    const std::function<void(SOAPRequestDataProvider&)> calls[] = {
        [](auto& p) { p.requestGetRightAccess(); },
        [](auto& p) { p.requestGetChangeList("0"); },
        [&](auto& p) { p.requestGetRecordList(ids); },
        [&](auto& p) { p.requestGetCategoryList(ids); },
        [](auto& p) { p.requestGetSourceList(std::nullopt); },
        [&](auto& p) { p.requestGetTagList(ids); },
        [](auto& p) { p.requestGetAccumList(std::nullopt); },
        [&](auto& p) { p.requestGetOrderList(ids); },
        [&](auto& p) { p.requestSetAccumList(purchases); },
        [&](auto& p) { p.requestSetCurrencyList(currencies); },
        [&](auto& p) { p.requestSetRecordList(records); },
    };
    for (const auto& call : calls) {
        qint64 fault = -1;
        run([&call](SOAPRequestDataProvider& p) { call(p); }, &fault);
        EXPECT_EQ(fault, 0);
    }
    // One logged request per call, so no call was sent twice and none went missing.
    EXPECT_EQ(service.log().entries().size(), qsizetype(std::size(calls)));
}

TEST_F(ProtocolRoundTripTest, ParseAnswersKeepOneItemPerText)
{
    // Two texts: one with nothing to parse, and one whose quotes and angle brackets must survive
    // the escaping.
    const QVariantList answers =
        run<ParseTextDataProvider>([](ParseTextDataProvider& p) {
            p.requestParseTextData({"Nothing to see", "purchase 12.00 RUB at \"Bob's\" <shop>"});
        }).toList();
    ASSERT_EQ(answers.size(), 2);
    // The text with nothing recognised keeps its slot as an invalid item, so the answers stay
    // aligned with the texts.
    EXPECT_FALSE(answers[0].isValid());
    // A purchase of 12.00 comes back as sum "-1200", that is 1200 and negative.
    EXPECT_EQ(answers[1].toMap().value("sum"), "-1200");
}

} // namespace
