// Two members of one family working through the SOAP methods: revisions, change lists, list
// fetches, uploads with id answers, deletions, balances, login and registration (whose password
// is mailed).
#include "StandinClient.h"

using namespace EnvelopeTexts;

namespace {

// Builds one place for setPlaceList. idKey picks "client_id" for an addition or "server_id" for an
// update of a place the service already has. The name is escaped here the way the application
// escapes typed text, so the service receives the escaped form. The flags go out as "true"/"false"
// and come back from getPlaceList as "t"/"f".
Map placeMap(const QString& idKey, qint64 id, const QString& name, const QString& hidden = "false")
{
    return {{idKey, "int", QString::number(id)},
            {"parent_id", "int", "0"},
            {"budget_family_id", "int", "1"},
            {"type", "int", "2"},
            {"name", "string", insertHtmlCodes(name)},
            {"is_hidden", "boolean", hidden},
            {"is_for_duty", "boolean", "true"},
            {"is_autohide", "boolean", "false"},
            {"sort", "int", "3"},
            {"purse_of_nuid", "string", "0"},
            {"icon_id", "int", "0"}};
}

// Builds one record for setRecordList: client_id first, then any pairItem (such as client_move_id,
// which links a transfer's halves), then the fixed fields. The same place id fills both place_id
// and budget_object_id. Every record gets the same date and comment, so records differ only in
// place, currency, sum and operation type.
Map recordMap(qint64 clientId, qint64 place, qint64 currency, const QString& sum, const QString& type,
              const Map& pairItem = {})
{
    Map map{{"client_id", "int", QString::number(clientId)}};
    map.insert(map.end(), pairItem.begin(), pairItem.end());
    const Map fields{{"place_id", "int", QString::number(place)},
                     {"budget_object_id", "int", QString::number(place)},
                     {"sum", "int", sum},
                     {"operation_date", "string", "2024-03-01 10:00:00"},
                     {"comment", "string", "c"},
                     {"currency_id", "int", QString::number(currency)},
                     {"is_duty", "boolean", "false"},
                     {"operation_type", "int", type}};
    map.insert(map.end(), fields.begin(), fields.end());
    return map;
}

class FamilySyncTest : public StandinTest {
protected:
    // Each test starts with a running service and two accounts in one family, kAnna and kBoris. As
    // the test comments show, calls that name no login are made as Anna.
    void SetUp() override
    {
        StandinTest::SetUp();
        addFamilyOfTwo();
    }

    // The revision is only ever compared as text, so any change in the returned string counts as a
    // new revision.
    QString revisionOf(const QString& login) { return call("getCurrentRevision", {}, login).text(); }

    QVariantList changesSince(const QString& revision, const QString& login)
    {
        // The call is qualified because the parameter named revision hides
        // EnvelopeTexts::revision.
        return call("getChangeList", EnvelopeTexts::revision(revision), login).list();
    }

    // Takes the family's first currency. An empty list gives an invalid value, and so an id of 0.
    qint64 currencyId() { return call("getCurrencyList").list().value(0).toMap().value("id").toLongLong(); }
};

// One expected change-list entry, with every value a string because replies carry values as text.
// The test below expects type 4 with action 1 after a place is added, 2 after it is updated and 3
// after it is deleted.
QVariantMap change(qint64 id, int type, int action)
{
    return {{"object_id", QString::number(id)},
            {"object_type_id", QString::number(type)},
            {"action_id", QString::number(action)}};
}

TEST_F(FamilySyncTest, MembersSeeEachOthersChangesThroughRevisionsAndChangeLists)
{
    // Read before any upload, so every change this test makes lies after it.
    const QString start = revisionOf(kBoris);

    // Anna adds a place: the id answer echoes her client id and gives a server id.
    const SoapReply added = call("setPlaceList", listOfMaps({placeMap("client_id", 7, "Kiosk")}));
    ASSERT_EQ(added.list().size(), 1);
    const QVariantMap answer = added.list().first().toMap();
    EXPECT_EQ(answer.value("client_id"), "7");
    EXPECT_EQ(answer.value("status"), "added");
    const qint64 placeId = answer.value("server_id").toLongLong();
    // The test expects a server id of at least 50000, which keeps it apart from small client ids
    // such as 7.
    EXPECT_GE(placeId, 50000);

    // Boris finds a new revision, the addition in the change list, and the place by id.
    const QString afterAdd = revisionOf(kBoris);
    EXPECT_NE(afterAdd, start);
    // Exactly one entry: the addition is the only change between start and afterAdd, and Boris
    // sees it although Anna made it.
    EXPECT_EQ(changesSince(start, kBoris), QVariantList{change(placeId, 4, 1)});
    const QVariantMap place = call("getPlaceList", idList({placeId}), kBoris).list().value(0).toMap();
    EXPECT_EQ(place.value("name"), "Kiosk");
    EXPECT_EQ(place.value("is_for_duty"), "t");
    EXPECT_EQ(place.value("is_hidden"), "f");
    EXPECT_EQ(place.value("budget_family_id"), QString::number(familyId));

    // Boris changes it: the answer carries no client id; Anna sees the change.
    const SoapReply updated =
        call("setPlaceList", listOfMaps({placeMap("server_id", placeId, "Kiosk 2", "true")}), kBoris);
    // The comparison is exact, so the update answer must hold server_id and status and no
    // client_id key at all.
    EXPECT_EQ(updated.list(),
              QVariantList{QVariantMap({{"server_id", QString::number(placeId)}, {"status", "updated"}})});
    EXPECT_EQ(changesSince(afterAdd, kAnna), QVariantList{change(placeId, 4, 2)});
    EXPECT_EQ(call("getPlaceList", idList({placeId})).list().value(0).toMap().value("is_hidden"), "t");

    // Anna deletes it: Boris sees the deletion and the place is gone from his lists.
    const QString afterUpdate = revisionOf(kBoris);
    // "repository" is the type word deleteObject accepts for a place. hasResult checks only that a
    // result element came back.
    EXPECT_TRUE(call("deleteObject", deleteObject(placeId, "repository")).hasResult);
    EXPECT_EQ(changesSince(afterUpdate, kBoris), QVariantList{change(placeId, 4, 3)});
    // A deleted place is not served even when asked for by id: the result is null, not an empty
    // list.
    EXPECT_TRUE(call("getPlaceList", idList({placeId}), kBoris).result.isNull());
    // The whole history since the start, oldest first.
    EXPECT_EQ(changesSince(start, kBoris).size(), 3);
}

TEST_F(FamilySyncTest, IdAnswersCarryNewServerIdsAndEchoTheClientIds)
{
    const qint64 currency = currencyId();
    const qint64 place = call("setPlaceList", listOfMaps({placeMap("client_id", 1, "Wallet")}))
                             .list()
                             .value(0)
                             .toMap()
                             .value("server_id")
                             .toLongLong();
    const struct {
        const char* method;
        QString params;
        QStringList clientIds;
    } uploads[] = {
        {"setCurrencyList",
         listOfMaps({{{"client_id", "int", "2"},
                      {"code", "string", ""},
                      {"course", "float", "1.000000"},
                      {"budget_family_id", "int", "1"},
                      {"name", "string", "Lira"},
                      {"is_hidden", "boolean", "0"},
                      {"is_autoupdate", "boolean", "0"},
                      {"is_default", "boolean", "0"}}}),
         {"2"}},
        {"setAccumList",
         accumList({{{"client_id", "int", "3"},
                     {"id", "int", "3"},
                     {"sum_need", "int", "1500"},
                     {"family_id", "int", "1"},
                     {"name", "string", "Tea"},
                     {"place_id", "int", "0"},
                     {"is_family", "boolean", "1"},
                     {"is_accum", "boolean", "0"},
                     {"user_id", "int", "1000000001000"},
                     {"order_id", "int", "0"}}}),
         {"3"}},
        // A client id of 50000 or more: a local object re-added after the service deleted it.
        {"setRecordList",
         listOfMaps({recordMap(4, place, currency, "-100", "3"), recordMap(50321, place, currency, "200", "2")}),
         {"4", "50321"}},
    };
    // Starts with the place's id, so the uniqueness check also covers ids handed out to places.
    QList<qint64> seen{place};
    for (const auto& upload : uploads) {
        SCOPED_TRACE(upload.method);
        const QVariantList answers = call(upload.method, upload.params).list();
        // One answer per uploaded map, in the order sent, which is why answers[i] pairs with
        // clientIds[i].
        ASSERT_EQ(answers.size(), upload.clientIds.size());
        for (int i = 0; i < answers.size(); ++i) {
            const QVariantMap answer = answers[i].toMap();
            EXPECT_EQ(answer.value("client_id"), upload.clientIds[i]);
            const qint64 serverId = answer.value("server_id").toLongLong();
            EXPECT_GE(serverId, 50000);
            EXPECT_FALSE(seen.contains(serverId)) << "server ids are unique across kinds";
            seen.append(serverId);
        }
    }
    // The purchase's nil place and the currency's "0" flags arrive as the service's own forms.
    const QVariantMap accum = call("getAccumList").list().value(0).toMap();
    // The purchase was sent with place_id 0, and the test expects that key to be left out rather
    // than returned as "0". date_from was never sent and must be absent too.
    EXPECT_FALSE(accum.contains("place_id"));
    EXPECT_FALSE(accum.contains("date_from"));
    EXPECT_EQ(accum.value("is_accum"), "f");
    // family_id was uploaded as 1, but the stored value is the uploader's own family.
    EXPECT_EQ(accum.value("family_id"), QString::number(familyId));
}

TEST_F(FamilySyncTest, TransferRecordsAreLinkedAndDeletedAsAPair)
{
    const qint64 currency = currencyId();
    const QVariantList places =
        call("setPlaceList", listOfMaps({placeMap("client_id", 1, "Card"), placeMap("client_id", 2, "Cash")})).list();
    const qint64 card = places[0].toMap().value("server_id").toLongLong();
    const qint64 cash = places[1].toMap().value("server_id").toLongLong();

    // The second record names the first through client_move_id 11, so the service links the two
    // halves of the transfer by their server ids.
    const QVariantList answers =
        call("setRecordList",
             listOfMaps({recordMap(11, card, currency, "-5000", "4"),
                         recordMap(12, cash, currency, "5000", "4", {{"client_move_id", "int", "11"}})}))
            .list();
    ASSERT_EQ(answers.size(), 2);
    const QString out = answers[0].toMap().value("server_id").toString();
    const QString in = answers[1].toMap().value("server_id").toString();

    // Read as Boris and as a map keyed by server id, so each half is looked up by the id from its
    // upload answer.
    const QVariantMap records = call("getRecordList", recordListParams(), kBoris).map();
    EXPECT_EQ(records.value(out).toMap().value("server_move_id"), in);
    EXPECT_EQ(records.value(in).toMap().value("server_move_id"), out);
    EXPECT_EQ(records.value(in).toMap().value("is_duty"), "f");

    const QString before = revisionOf(kBoris);
    // Deleting one half with type "move" removes both: the fetch of both ids is null and the
    // change list holds two entries.
    call("deleteObject", deleteObject(out.toLongLong(), "move"));
    EXPECT_TRUE(
        call("getRecordList", recordListParams() + idList({out.toLongLong(), in.toLongLong()})).result.isNull());
    EXPECT_EQ(changesSince(before, kBoris).size(), 2);
}

TEST_F(FamilySyncTest, DeleteObjectRefusesATypeWordThatNamesAnotherKind)
{
    const qint64 place = call("setPlaceList", listOfMaps({placeMap("client_id", 1, "Card")}))
                             .list()
                             .value(0)
                             .toMap()
                             .value("server_id")
                             .toLongLong();
    // The place is named with the type word "waste". The service refuses with fault 95, and the
    // place is still there afterwards.
    const SoapReply wrong = call("deleteObject", deleteObject(place, "waste"));
    EXPECT_EQ(wrong.faultCode, "95");
    EXPECT_EQ(call("getPlaceList", idList({place})).list().size(), 1);
}

TEST_F(FamilySyncTest, TextsSurviveTheEscapingOfBothSides)
{
    const QString typed = "Anna's \"best\" <cafe> & bar";
    const qint64 place = call("setPlaceList", listOfMaps({placeMap("client_id", 1, typed)}))
                             .list()
                             .value(0)
                             .toMap()
                             .value("server_id")
                             .toLongLong();
    // The service stores the unescaped text: the stored name equals what was typed, not the
    // escaped form that was sent.
    EXPECT_EQ(service.object(place)->fields.value("name"), typed);
    const QString received =
        call("getPlaceList", idList({place}), kBoris).list().value(0).toMap().value("name").toString();
    // What Boris receives is escaped again, so replaceHtmlCodes must turn it back into exactly the
    // typed text.
    EXPECT_EQ(replaceHtmlCodes(received), typed);
}

TEST_F(FamilySyncTest, BalanceCountsVisiblePlacesUpToTheGivenDay)
{
    const qint64 currency = currencyId();
    // These objects are put straight into the service's data, without a SOAP upload.
    const qint64 shown = service.addObject(familyId, ObjectKind::Place, {{"name", "Shown"}});
    const qint64 hidden = service.addObject(familyId, ObjectKind::Place, {{"name", "Hidden"}, {"is_hidden", "t"}});
    const auto record = [&](qint64 place, const char* sum, const char* date) {
        service.addObject(familyId, ObjectKind::Record,
                          {{"place_id", QString::number(place)},
                           {"currency_id", QString::number(currency)},
                           {"sum", sum},
                           {"operation_date", date},
                           {"operation_type", "3"}});
    };
    record(shown, "-250", "2024-03-01 23:59:59");
    record(shown, "1000", "2024-02-10 08:00:00");
    record(shown, "-7", "2024-03-02 00:00:00"); // after the day asked for
    record(hidden, "500", "2024-03-01 10:00:00");

    // Worked sum for 2024-03-01: 1000 - 250 = 750. The record at 23:59:59 still counts, the -7 on
    // the next day does not, and the hidden place drops out together with its 500.
    EXPECT_EQ(call("getBalance", balanceParams("2024-03-01")).list(),
              QVariantList{QVariantMap(
                  {{"place_id", QString::number(shown)}, {"currency_id", QString::number(currency)}, {"sum", "750"}})});
}

TEST_F(FamilySyncTest, LoginAnswersTheIdentStringOrFaultFour)
{
    // Anna's id is read from the service's data, so the expected ident string follows whatever id
    // her account got.
    const qint64 annaId = service.withData([](StandinData& data) { return data.userByEmail(kAnna)->id; });
    EXPECT_EQ(call("getUserIdByLogin").text(), ObjectKinds::identString(annaId));
    // The ident string for id 539 is expected as "1000000000539", the same digits as 1000000000000
    // + 539.
    EXPECT_EQ(ObjectKinds::identString(539), "1000000000539");

    // A wrong password and an unknown address must get the same refusal.
    for (const auto& [login, password] : {std::pair{kAnna, "wrong"}, std::pair{"nobody@example.org", kPassword}}) {
        const SoapReply refused = call("getUserIdByLogin", {}, login, password);
        EXPECT_EQ(refused.status, 500);
        EXPECT_EQ(refused.faultCode, "4");
        EXPECT_FALSE(refused.hasResult);
    }
    // Every other method checks the credentials as well.
    EXPECT_EQ(call("getPlaceList", {}, kAnna, "wrong").faultCode, "4");

    // Once Boris is marked restricted, getRightAccess answers "1" for him while Anna still gets
    // "0".
    service.withData([](StandinData& data) { data.mutableUser(data.userByEmail(kBoris)->id)->restricted = true; });
    EXPECT_EQ(call("getRightAccess").text(), "0");
    EXPECT_EQ(call("getRightAccess", {}, kBoris).text(), "1");
}

TEST_F(FamilySyncTest, RegistrationMakesAnAccountThatCanLogIn)
{
    const auto registerAs = [this](const QString& email) {
        // Posted with postSoap rather than call, since the account does not exist yet. text() is
        // the service's answer.
        return postSoap(service.port(), "userRegister", registration(email, "Vera").toUtf8()).text();
    };
    const QString answered = registerAs("vera@example.org");
    // A successful registration answers with the new password, at least eight characters long. The
    // expected answer is "-1" for an address already registered and "-3" for text that is not an
    // address.
    EXPECT_GE(answered.size(), 8);
    EXPECT_EQ(registerAs("vera@example.org"), "-1");
    EXPECT_EQ(registerAs("not-an-address"), "-3");

    // The password goes out by mail once, to the address registered; refusals send nothing.
    const QList<SentMail> mails = service.outbox().mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].address, "vera@example.org");
    EXPECT_FALSE(mails[0].subject.isEmpty());
    EXPECT_EQ(mails[0].password, answered);
    // line() gives the whole mail as one line of text, checked here in full.
    EXPECT_EQ(mails[0].line(), "mail to vera@example.org: \"" + mails[0].subject + "\", password " + answered);

    const QString password = mails[0].password;
    EXPECT_FALSE(call("getUserIdByLogin", {}, "vera@example.org", password).isFault());
    const QVariantList currencies = call("getCurrencyList", {}, "vera@example.org", password).list();
    ASSERT_EQ(currencies.size(), 1);
    // A fresh account has exactly one currency, and that currency is marked as the default.
    EXPECT_EQ(currencies[0].toMap().value("is_default"), "t");
}

} // namespace
