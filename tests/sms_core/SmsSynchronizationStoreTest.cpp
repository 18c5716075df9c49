// The store side of SMS and receipt parsing: the texts a run sends and the service's answer
// applied to the waiting items (statuses, records, receipt verdicts, the rules message once).
#include "foundation/GlobalState.h"
#include "smsimport/core/SmsSynchronization.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/entities/RecordLinks.h"
#include "store/EngineStoreFixture.h"
#include "store/engine/SmsHistoryItems.h"
#include "support/EventLoop.h"

namespace {

class SmsSynchronizationStoreTest : public EngineStoreFixture {
protected:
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
        ASSERT_OK(sms.addSmsTextForUserAndDateAndStatus(text, *manager.currentUser(), at(2).addSecs(minute * 60),
                                                        SmsSynchronization::queued));
    }

    std::vector<SmsHistory> items()
    {
        return manager.getEntities<SmsHistory>("ORDER BY \"date\"").value().value_or(std::vector<SmsHistory>{});
    }

    Record recordAt(const RowRef& pk) { return *manager.getEntity<Record>("WHERE \"pk\" = ?1", {pk.value_or(0)}).value(); }

    static QVariantMap answer(const QString& type, const QVariantMap& extra = {})
    {
        QVariantMap d{{"type", type},         {"sum", "1500"},         {"cur", "1"},
                      {"date", "2024-03-03 10:00:00"}, {"is_autodetected", "true"}, {"is_defaultdate", "false"},
                      {"place_from_id", "10"}, {"cat_id", "7"}};
        d.insert(extra);
        return d;
    }

    static qsizetype sent(const std::optional<QVariantList>& list) { return list ? list->size() : 0; }

    SmsSynchronization sms{manager};
};

} // namespace

TEST_F(SmsSynchronizationStoreTest, aRunSendsTheWaitingTextsOnce)
{
    addSms("second 2", 2);
    addSms("first 1", 1);
    ASSERT_OK(SmsHistoryItems(manager).addQRCodeWithStatus("t=1", SmsSynchronization::queued));
    EXPECT_EQ(sms.textsToParse(false).value(), QStringList{"QR:t=1"});
    EXPECT_FALSE(sms.textsToParse(true).value()); // once per run
    sms.setWasSynchronized(false);
    EXPECT_EQ(sms.textsToParse(true).value()->mid(0, 2), (QStringList{"first 1", "second 2"}));
}

TEST_F(SmsSynchronizationStoreTest, answersBecomeStatusesAndRecords)
{
    addSms("nothing 1", 1);
    addSms("bought 2", 2);
    addSms("debt 3", 3);
    addSms("unknown currency 4", 4);
    ASSERT_TRUE(sms.textsToParse(true).value());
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
    EXPECT_EQ(balanceOf(10, 1), 3000);
}

TEST_F(SmsSynchronizationStoreTest, aTransferAnswerMakesTwoSidesThatNameEachOther)
{
    addSms("moved 1", 1);
    ASSERT_TRUE(sms.textsToParse(true).value());
    ASSERT_OK(sms.processParseTextDataReturn({answer("4", {{"place_to_id", "20"}, {"is_defaultdate", "true"}})}));
    const SmsHistory item = items().front();
    const Record incoming = recordAt(item.record);
    EXPECT_DOUBLE_EQ(incoming.difference, 15.0);
    EXPECT_EQ(incoming.accountId, 20);
    EXPECT_EQ(incoming.objectId, 10);
    EXPECT_EQ(incoming.operationDate, item.date); // no date in the text: the time it was taken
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
    for (int run = 0; run < 2; ++run) {
        sms.setWasSynchronized(false);
        ASSERT_TRUE(sms.textsToParse(false).value());
        ASSERT_OK(sms.processParseTextDataReturn({answer("-12")}));
    }
    spinEventLoop(50);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(items().front().status, SmsSynchronization::queued);
    sms.setWasSynchronized(false);
    ASSERT_TRUE(sms.textsToParse(false).value());
    ASSERT_OK(sms.processParseTextDataReturn({answer("3", {{"sum", "-25000"}})}));
    EXPECT_EQ(items().front().status, SmsSynchronization::recognisedWithDefaults);
    EXPECT_DOUBLE_EQ(items().front().summa, -250.0);
    EXPECT_FALSE(manager.getEntities<Record>().value()); // receipts make no records here
    SmsSynchronization::setReceiptsWithoutRulesHandler({});
}
