// The store side of SMS and receipt parsing: the texts a run sends and the service's answer
// applied to the waiting items (statuses, records, receipt verdicts, the rules message once).
#include "foundation/GlobalState.h"
#include "smsimport/core/SmsSynchronization.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "store/EngineStoreFixture.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/engine/SmsHistoryItems.h"
#include "store/entities/RecordLinks.h"
#include "support/EventLoop.h"

namespace {

class SmsSynchronizationStoreTest : public EngineStoreFixture {
protected:
    // Two places and one currency exist in the store; comment saving off and a zero offset let
    // records take their comment and date straight from the answer.
    void SetUp() override
    {
        EngineStoreFixture::SetUp();
        addPlaces({10, 20});
        addCurrencies({1});
        SmsSynchronizationSettings::shared().setSaveSmsToComment(false);
        SmsSynchronizationSettings::shared().setTimezoneOffset(0);
        setCurrentUserIdentString(manager.userIdentString()); // who the change-log rows are stamped with
    }
    void TearDown() override { setCurrentUserIdentString(QString()); }

    void addSms(const QString& text, int minute)
    {
        // Every text is queued at the same base time plus `minute` minutes, so `minute`, not the
        // order of calls, sets where it falls in items().
        ASSERT_OK(sms.addSmsTextForUserAndDateAndStatus(text, *manager.currentUser(), at(2).addSecs(minute * 60),
                                                        SmsSynchronization::queued));
    }

    std::vector<SmsHistory> items()
    {
        // Items sorted by date, the order in which texts are sent; no rows gives an empty vector.
        return manager.getEntities<SmsHistory>("ORDER BY \"date\"").value().value_or(std::vector<SmsHistory>{});
    }

    Record recordAt(const RowRef& pk)
    {
        // An absent pk becomes 0 and the result is dereferenced, so callers pass only the refs of
        // items that got a record.
        return *manager.getEntity<Record>("WHERE \"pk\" = ?1", {pk.value_or(0)}).value();
    }

    // One service entry of the given type; sum 1500 in currency 1 comes back as a difference of
    // 15.0, and `extra` overrides or adds fields.
    static QVariantMap answer(const QString& type, const QVariantMap& extra = {})
    {
        QVariantMap d{{"type", type},
                      {"sum", "1500"},
                      {"cur", "1"},
                      {"date", "2024-03-03 10:00:00"},
                      {"is_autodetected", "true"},
                      {"is_defaultdate", "false"},
                      {"place_from_id", "10"},
                      {"cat_id", "7"}};
        d.insert(extra);
        return d;
    }

    static qsizetype sent(const std::optional<QVariantList>& list) { return list ? list->size() : 0; }

    // The one record `entry` makes of a text queued alone; the text's item as it was queued.
    std::pair<Record, SmsHistory> recordOfALoneText(const QVariantMap& entry, const QString& text)
    {
        // Emptying the history first leaves the new text as the only queued item, so front() is
        // that text.
        EXPECT_TRUE(manager.deleteCollection(items()).ok());
        EXPECT_TRUE(manager.saveData().ok());
        addSms(text, 1);
        const SmsHistory queued = items().front();
        // Reopens the once-per-run gate so textsToParse(true) sends again.
        sms.setWasSynchronized(false);
        EXPECT_TRUE(sms.textsToParse(true).value());
        EXPECT_TRUE(sms.processParseTextDataReturn({entry}).ok());
        return {recordAt(items().front().record), queued};
    }

    SmsSynchronization sms{manager};
};

} // namespace

TEST_F(SmsSynchronizationStoreTest, aRunSendsTheWaitingTextsOnce)
{
    addSms("second 2", 2);
    addSms("first 1", 1);
    ASSERT_OK(SmsHistoryItems(manager).addQRCodeWithStatus("t=1", SmsSynchronization::queued));
    // Called with false, only the queued receipt goes out, prefixed with QR:.
    EXPECT_EQ(sms.textsToParse(false).value(), QStringList{"QR:t=1"});
    EXPECT_FALSE(sms.textsToParse(true).value()); // once per run
    sms.setWasSynchronized(false);
    // After reopening, texts come in date order, so "first 1" at minute 1 precedes "second 2"
    // though added later; only the first two entries are compared.
    EXPECT_EQ(sms.textsToParse(true).value()->mid(0, 2), (QStringList{"first 1", "second 2"}));
}

TEST_F(SmsSynchronizationStoreTest, answersBecomeStatusesAndRecords)
{
    addSms("nothing 1", 1);
    addSms("bought 2", 2);
    addSms("debt 3", 3);
    addSms("unknown currency 4", 4);
    ASSERT_TRUE(sms.textsToParse(true).value());
    // Answers pair with texts in date order: null gives notRecognised, type 3 a recognised record,
    // category -1 without autodetection recognisedWithDefaults on a debt record, and unknown
    // currency 99 leaves its text queued with no record.
    ASSERT_OK(sms.processParseTextDataReturn({QVariant(), answer("3"),
                                              answer("3", {{"cat_id", "-1"}, {"is_autodetected", "false"}}),
                                              answer("3", {{"cur", "99"}})}));
    const auto all = items();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].status, SmsSynchronization::notRecognised);
    EXPECT_EQ(all[1].status, SmsSynchronization::recognised);
    EXPECT_DOUBLE_EQ(recordAt(all[1].record).difference, 15.0);
    EXPECT_EQ(recordAt(all[1].record).operationDate, QDateTime(QDate(2024, 3, 3), QTime(10, 0)));
    EXPECT_EQ(all[2].status, SmsSynchronization::recognisedWithDefaults);
    EXPECT_TRUE(recordAt(all[2].record).isDuty);
    EXPECT_EQ(all[3].status, SmsSynchronization::queued);
    EXPECT_FALSE(all[3].record);
    EXPECT_EQ(sent(ChangeLogUpload(manager).getChangeList().value()), 2); // one row per new record
    // Each of the two records adds 1500 to place 10 in currency 1: 2 × 1500 = 3000.
    EXPECT_EQ(balanceOf(10, 1), 3000);
}

TEST_F(SmsSynchronizationStoreTest, aTransferAnswerMakesTwoSidesThatNameEachOther)
{
    addSms("moved 1", 1);
    ASSERT_TRUE(sms.textsToParse(true).value());
    // Type 4 is a transfer from place_from_id 10 to place_to_id 20; is_defaultdate true makes the
    // record use the item's own date.
    ASSERT_OK(sms.processParseTextDataReturn({answer("4", {{"place_to_id", "20"}, {"is_defaultdate", "true"}})}));
    const SmsHistory item = items().front();
    const Record incoming = recordAt(item.record);
    EXPECT_DOUBLE_EQ(incoming.difference, 15.0);
    EXPECT_EQ(incoming.accountId, 20);
    EXPECT_EQ(incoming.objectId, 10);
    EXPECT_EQ(incoming.operationDate, item.date); // no date in the text: the time it was taken
    // The incoming side's moveId finds the outgoing side, whose moveId names the incoming one
    // back; one RecordLinks row joins them.
    const Record outgoing = *manager.existentRecordByID(incoming.moveId).value();
    EXPECT_DOUBLE_EQ(outgoing.difference, -15.0);
    EXPECT_EQ(outgoing.accountId, 10);
    EXPECT_EQ(outgoing.moveId, incoming.moId);
    EXPECT_EQ(manager.getEntities<RecordLinks>().value()->size(), 1u);
    expectBalancesEqualRecount();
}

TEST_F(SmsSynchronizationStoreTest, aReceiptWithoutRulesAsksOnceAndStaysQueued)
{
    int shown = 0;
    SmsSynchronization::setReceiptsWithoutRulesHandler([&] { ++shown; });
    ASSERT_OK(SmsHistoryItems(manager).addQRCodeWithStatus("t=1", SmsSynchronization::queued));
    // Two runs both answer -12 for the receipt; the handler still runs once and the item stays
    // queued.
    for (int run = 0; run < 2; ++run) {
        sms.setWasSynchronized(false);
        ASSERT_TRUE(sms.textsToParse(false).value());
        ASSERT_OK(sms.processParseTextDataReturn({answer("-12")}));
    }
    // Spins the loop so any handler call waiting on it has run before counting.
    spinEventLoop(50);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(items().front().status, SmsSynchronization::queued);
    sms.setWasSynchronized(false);
    ASSERT_TRUE(sms.textsToParse(false).value());
    // A receipt answered with type 3 becomes recognisedWithDefaults, and sum -25000 is stored as
    // -250.0.
    ASSERT_OK(sms.processParseTextDataReturn({answer("3", {{"sum", "-25000"}})}));
    EXPECT_EQ(items().front().status, SmsSynchronization::recognisedWithDefaults);
    EXPECT_DOUBLE_EQ(items().front().summa, -250.0);
    EXPECT_FALSE(manager.getEntities<Record>().value()); // receipts make no records here
    // Clears the static handler so no later test calls a lambda holding this test's `shown`, which
    // is gone by then.
    SmsSynchronization::setReceiptsWithoutRulesHandler({});
}

namespace {

// One reply to three queued texts, with the statuses and record count expected after it.
struct PairingCase {
    const char* name;
    QVariantList reply;
    std::vector<qint32> statuses; // of "a 1", "b 2", "c 3" afterwards
    size_t records;
};

// Like answer() but without is_defaultdate.
QVariantMap typed(const QString& type)
{
    return {{"type", type},
            {"sum", "1500"},
            {"cur", "1"},
            {"date", "2024-03-03 10:00:00"},
            {"is_autodetected", "true"},
            {"place_from_id", "10"},
            {"cat_id", "7"}};
}

} // namespace

TEST_F(SmsSynchronizationStoreTest, repliesThatDoNotMatchTheRequestTouchOnlyTheItemsTheyAnswer)
{
    using S = SmsSynchronization::Status;
    // Entries pair with requested items by position: type 1 gives ignored and 0 notRecognised;
    // surplus entries, unknown types and entries that are no map touch nothing, and no case here
    // makes a record.
    const PairingCase cases[] = {
        {"fewer entries leave the rest queued", {typed("1")}, {S::ignored, S::queued, S::queued}, 0},
        {"extra entries are ignored",
         {typed("1"), typed("0"), typed("1"), typed("3"), typed("3")},
         {S::ignored, S::notRecognised, S::ignored},
         0},
        {"unknown types write nothing", {typed("9"), typed("-3"), typed("6")}, {S::queued, S::queued, S::queued}, 0},
        {"entries that are not answers write nothing",
         {QVariant("3"), QVariant(3), QVariantList{typed("3")}},
         {S::queued, S::queued, S::queued},
         0},
        {"an empty reply changes nothing", {}, {S::queued, S::queued, S::queued}, 0},
    };
    for (const PairingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty history with three fresh texts and a reopened run.
        ASSERT_OK(manager.deleteCollection(items()));
        ASSERT_OK(manager.saveData());
        addSms("a 1", 1);
        addSms("b 2", 2);
        addSms("c 3", 3);
        sms.setWasSynchronized(false);
        ASSERT_TRUE(sms.textsToParse(true).value());
        ASSERT_OK(sms.processParseTextDataReturn(c.reply));
        std::vector<qint32> statuses;
        for (const SmsHistory& item : items())
            statuses.push_back(item.status);
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(manager.getEntities<Record>().value().value_or(std::vector<Record>{}).size(), c.records);
    }
}

TEST_F(SmsSynchronizationStoreTest, anItemDeletedWhileItsRequestIsInFlightGetsNothingAndLendsNothing)
{
    addSms("a 1", 1);
    addSms("b 2", 2);
    addSms("c 3", 3);
    ASSERT_TRUE(sms.textsToParse(true).value());
    ASSERT_OK(manager.deleteManagedObject(items()[1])); // "b" removed from the history meanwhile
    ASSERT_OK(manager.saveData());
    // Answers still pair with what was sent: the type 3 meant for b makes no record, and 0 goes to
    // c rather than shifting onto another item.
    ASSERT_OK(sms.processParseTextDataReturn({typed("1"), typed("3"), typed("0")}));
    const auto left = items();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].status, SmsSynchronization::ignored);
    EXPECT_EQ(left[1].smsText, "c 3");
    EXPECT_EQ(left[1].status, SmsSynchronization::notRecognised);
    EXPECT_FALSE(left[1].record);
    EXPECT_FALSE(manager.getEntities<Record>().value()); // b's record is made for nobody
}

TEST_F(SmsSynchronizationStoreTest, anItemQueuedWhileARequestIsInFlightWaitsForTheNextRun)
{
    addSms("b 2", 2);
    addSms("c 3", 3);
    ASSERT_TRUE(sms.textsToParse(true).value());
    addSms("a 1", 1); // older than both: first in the queue now
    // The answers match the two sent texts b and c; a, now first by date, was not sent and stays
    // queued.
    ASSERT_OK(sms.processParseTextDataReturn({typed("3"), typed("1")}));
    const auto all = items();
    EXPECT_EQ(all[0].status, SmsSynchronization::queued);
    EXPECT_FALSE(all[0].record);
    EXPECT_EQ(all[1].status, SmsSynchronization::recognised);
    EXPECT_TRUE(all[1].record);
    EXPECT_EQ(all[2].status, SmsSynchronization::ignored);
}

TEST_F(SmsSynchronizationStoreTest, aRequestIsAnsweredOnce)
{
    addSms("a 1", 1);
    ASSERT_TRUE(sms.textsToParse(true).value());
    ASSERT_OK(sms.processParseTextDataReturn({typed("3")}));
    // A second reply to the same run makes no second record.
    ASSERT_OK(sms.processParseTextDataReturn({typed("3")}));
    EXPECT_EQ(manager.getEntities<Record>().value()->size(), 1u);
}

TEST_F(SmsSynchronizationStoreTest, aDateThatDoesNotParseKeepsTheItemsOwnDate)
{
    const QDateTime given(QDate(2024, 3, 3), QTime(10, 0));
    // Only a real moment written like 2024-03-03 10:00:00 is taken; "3 March", empty, missing or
    // out-of-range values keep each item's own date, for the text's record and the receipt alike.
    const struct {
        QVariant date;
        bool given;
    } cases[] = {{"2024-03-03 10:00:00", true},
                 {"3 March", false},
                 {"", false},
                 {QVariant(), false},
                 {"2024-13-45 99:00:00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        ASSERT_OK(manager.deleteCollection(items()));
        ASSERT_OK(manager.saveData());
        addSms("a 1", 1);
        ASSERT_OK(SmsHistoryItems(manager).addQRCodeWithStatus("t=1", SmsSynchronization::queued));
        sms.setWasSynchronized(false);
        ASSERT_TRUE(sms.textsToParse(true).value());
        // Finds the text item or the receipt item, or a default SmsHistory if none matches.
        const auto kind = [this](bool qr) {
            for (const SmsHistory& item : items())
                if (item.is_qr == qr)
                    return item;
            return SmsHistory{};
        };
        const SmsHistory text = kind(false);
        const SmsHistory receipt = kind(true);
        QVariantMap entry = typed("3");
        entry.insert("date", c.date);
        // Two identical entries, one for the text and one for the receipt, both sent in this run.
        ASSERT_OK(sms.processParseTextDataReturn({entry, entry}));
        EXPECT_EQ(recordAt(kind(false).record).operationDate, c.given ? given : text.date);
        EXPECT_EQ(kind(true).date, c.given ? given : receipt.date);
    }
}

TEST_F(SmsSynchronizationStoreTest, theTimeZoneOffsetMovesAnAnsweredDateOnly)
{
    const QDateTime answered(QDate(2024, 3, 3), QTime(10, 0));
    // The offset in hours is added to an answered date: with 3, 10:00 becomes 13:00, and with -12
    // it becomes 22:00 the day before.
    for (const int hours : {3, -5, 12, -12}) {
        SCOPED_TRACE(hours);
        SmsSynchronizationSettings::shared().setTimezoneOffset(hours);
        EXPECT_EQ(recordOfALoneText(answer("3"), "bought 1").first.operationDate, answered.addSecs(hours * 3600));
        // No date in the text: the moment it was taken, which no offset moves.
        const auto [record, item] = recordOfALoneText(answer("3", {{"is_defaultdate", "true"}}), "bought 2");
        EXPECT_EQ(record.operationDate, item.date);
    }
}

TEST_F(SmsSynchronizationStoreTest, theTextJoinsTheCommentWhenRecognisedByRulesAndAsked)
{
    const QString text = QStringLiteral("Покупка 150 RUB");
    const struct {
        bool saveToComment;
        const char* autodetected;
        QVariant comment;
        QString expected;
    } cases[] = {
        {true, "true", "Кафе", "Кафе " + text},
        {true, "true", "", " " + text}, // an empty comment keeps its blank
        {true, "true", QVariant(), " " + text},
        {true, "true", "кафе: ПОКУПКА 150 rub", "кафе: ПОКУПКА 150 rub"}, // holds it already, in any case
        {true, "false", "Кафе", "Кафе"},
        {false, "true", "Кафе", "Кафе"},
        {false, "true", QVariant(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        SmsSynchronizationSettings::shared().setSaveSmsToComment(c.saveToComment);
        QVariantMap entry = answer("3", {{"is_autodetected", c.autodetected}});
        // An invalid comment leaves the key out of the entry entirely.
        if (c.comment.isValid())
            entry.insert("comment", c.comment);
        EXPECT_EQ(recordOfALoneText(entry, text).first.comment, c.expected);
    }
}
