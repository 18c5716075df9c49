// The data set's JSON file and the demo data set.
#include "StandinClient.h"
#include "service/DemoDataSet.h"
#include "support/ScratchDir.h"

#include <QFile>

using namespace EnvelopeTexts;

namespace {

// Adds nothing to StandinTest; the class only groups these tests under one name.
class DataSetTest : public StandinTest { };

// Round trip through a file: a second service loaded from the saved set must give the same
// revision, objects, change list and logins, and must carry on the id counters.
TEST_F(DataSetTest, SavedDataSetLoadsBackWithRevisionsChangesAndCounters)
{
    addFamilyOfTwo();
    const qint64 place = service.addObject(familyId, ObjectKind::Place, {{"name", "Кошелёк"}});
    ScratchDir dir;
    const QString path = dir.path() + "/data.json";
    ASSERT_TRUE(service.saveDataSet(path));

    StandinService other;
    ASSERT_TRUE(other.loadDataSet(path));
    // The loaded service is started on a free port of its own, so both services can answer at
    // once.
    ASSERT_TRUE(other.start());
    EXPECT_EQ(other.revision(familyId), service.revision(familyId));
    EXPECT_EQ(other.object(place)->fields.value("name"), "Кошелёк");
    const auto changes = other.withData([this](StandinData& data) { return data.changesSince(familyId, 0); });
    EXPECT_EQ(changes.size(), 2u); // the currency of the new account and the place
    // Logins work against the loaded set, and new ids continue after the saved ones.
    EXPECT_FALSE(
        postSoap(other.port(), "getUserIdByLogin", envelope("getUserIdByLogin", kBoris, kPassword).toUtf8()).isFault());
    // A fresh id above the place's id shows that the object counter came back from the file rather
    // than starting over.
    EXPECT_GT(other.addObject(familyId, ObjectKind::Tag, {{"name", "t"}}), place);
}

// The server ids given to uploaded client ids must survive the file. Re-sending client id 7 after
// a restart returns the first server id and adds no second place.
TEST_F(DataSetTest, AnAdditionSentAgainAfterARestartGetsItsFirstServerId)
{
    addFamilyOfTwo();
    const QByteArray upload =
        envelope("setPlaceList", kAnna, kPassword,
                 listOfMaps({{{"client_id", "int", "7"}, {"name", "string", "Kiosk"}, {"sort", "int", "3"}}}))
            .toUtf8();
    const SoapReply first = postSoap(service.port(), "setPlaceList", upload);
    // The first entry of the reply list holds the server id assigned to client id 7.
    const QString serverId = first.list().value(0).toMap().value("server_id").toString();
    ASSERT_FALSE(serverId.isEmpty());
    ScratchDir dir;
    const QString path = dir.path() + "/data.json";
    ASSERT_TRUE(service.saveDataSet(path));

    StandinService restarted;
    ASSERT_TRUE(restarted.loadDataSet(path));
    ASSERT_TRUE(restarted.start());
    const SoapReply again = postSoap(restarted.port(), "setPlaceList", upload);
    EXPECT_EQ(again.list().value(0).toMap().value("server_id").toString(), serverId);
    const auto places =
        restarted.withData([this](StandinData& data) { return data.objects(familyId, ObjectKind::Place); });
    EXPECT_EQ(places.size(), 1u);
}

// The file's counters (family 1, user 1) lie at or below ids it already holds (family 1, user
// 1000). Loading must still succeed, and a new account must get neither stored id.
TEST_F(DataSetTest, CountersBehindTheStoredIdsNeverHandOutAnIdTwice)
{
    ScratchDir dir;
    const QString path = dir.path() + "/low.json";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"nextFamilyId":1,"nextUserId":1,"nextObjectId":50001,"families":[{"id":1,"revision":5}],)"
              R"("users":[{"id":1000,"email":"a@b.c","password":"p","familyId":1}],)"
              R"("objects":[{"id":50000,"kind":"currency","familyId":1,"fields":{"code":"RUB"}}]})");
    out.close();
    ASSERT_TRUE(service.loadDataSet(path));

    const qint64 user = service.createAccount("x@y.z", "q");
    EXPECT_NE(user, 1000);
    EXPECT_NE(service.user(user)->familyId, 1);
    // The stored family keeps its revision of 5 even though its id is at the counter.
    EXPECT_EQ(service.revision(1), 5);
    EXPECT_EQ(service.object(50000)->fields.value("code"), "RUB");
}

TEST_F(DataSetTest, AFileThatIsNotADataSetLeavesTheDataAsItWas)
{
    addFamilyOfTwo();
    ScratchDir dir;
    // Each entry is invalid in its own way: bad JSON, missing counters, an object id below the
    // server range, a user of a family that does not exist, and a client id listed without its
    // server id.
    const struct {
        const char* name;
        QByteArray text;
    } files[] = {
        {"not JSON", "{"},
        {"no counters", "{}"},
        {"object below the server ids",
         R"({"nextFamilyId":2,"nextUserId":1001,"nextObjectId":50001,"families":[{"id":1,"revision":1}],)"
         R"("objects":[{"id":7,"kind":"place","familyId":1,"fields":{}}]})"},
        {"user of an unknown family",
         R"({"nextFamilyId":2,"nextUserId":1001,"nextObjectId":50000,"users":[{"id":5,"email":"a@b.c","familyId":9}]})"},
        {"uploaded client id without its server id",
         R"({"nextFamilyId":1,"nextUserId":1000,"nextObjectId":50000,)"
         R"("uploadedClientIds":[{"userId":1000,"kind":"place","clientId":7}]})"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = dir.path() + "/bad.json";
        QFile out(path);
        // The same path is reused; Truncate keeps a longer earlier text from trailing after a
        // shorter one.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.text);
        out.close();
        QString error;
        EXPECT_FALSE(service.loadDataSet(path, &error));
        EXPECT_FALSE(error.isEmpty());
        // The family added before the loop must still log in, which shows the rejected file
        // changed nothing.
        EXPECT_FALSE(call("getUserIdByLogin").isFault());
    }
    // A file that does not exist fails at open().
    EXPECT_FALSE(service.loadDataSet(dir.path() + "/missing.json"));
}

// The fixed build date of 2024-03-20 pins the record months and the balance date checked below.
TEST_F(DataSetTest, DemoDataSetServesUser539WithPairedOperationsInTwoCurrencies)
{
    const DemoAccounts accounts =
        service.withData([](StandinData& data) { return DemoDataSet::build(data, QDate(2024, 3, 20)); });
    const auto demoCall = [&](const QString& method, const QString& params = {}) {
        return postSoap(service.port(), method,
                        envelope(method, accounts.demoEmail, accounts.demoPassword, params).toUtf8());
    };
    // The demo login must resolve to user id 1000000000539.
    EXPECT_EQ(demoCall("getUserIdByLogin").text(), "1000000000539");
    EXPECT_FALSE(postSoap(service.port(), "getUserIdByLogin",
                          envelope("getUserIdByLogin", accounts.email, accounts.password).toUtf8())
                     .isFault());

    const QVariantList currencies = demoCall("getCurrencyList").list();
    ASSERT_EQ(currencies.size(), 2);
    const QVariantMap records = demoCall("getRecordList", recordListParams()).map();
    QSet<QString> months;
    int transfers = 0, exchanges = 0;
    for (const QVariant& value : records) {
        const QVariantMap record = value.toMap();
        months.insert(record.value("operation_date").toString().left(7));
        // Exchanges (operation_type "5") are paired through server_change_id, other records
        // through server_move_id. Records without their partner key are skipped.
        const QString partnerKey = record.value("operation_type") == "5" ? "server_change_id" : "server_move_id";
        if (!record.contains(partnerKey))
            continue;
        // Each side of a pair names the other.
        EXPECT_EQ(records.value(record.value(partnerKey).toString()).toMap().value(partnerKey), record.value("id"));
        (record.value("operation_type") == "5" ? exchanges : transfers)++;
    }
    // Expects records in exactly the three months up to the build date.
    EXPECT_EQ(months, QSet<QString>({"2024-01", "2024-02", "2024-03"}));
    EXPECT_GE(transfers, 4);
    EXPECT_GE(exchanges, 4);
    EXPECT_FALSE(demoCall("getBalance", balanceParams("2024-03-20")).list().isEmpty());
    for (const char* method :
         {"getPlaceList", "getCategoryList", "getSourceList", "getTagList", "getOrderList", "getAccumList"}) {
        SCOPED_TRACE(method);
        EXPECT_FALSE(demoCall(method).list().isEmpty());
    }
}

} // namespace
