// A run that uploads a change and then fails while it fetches the service's changes leaves the
// service's copy of that upload to be fetched again by the next run. A local change made in
// between is newer than that copy: the next run must send it, not overwrite it with the copy.
#include "EngineHarness.h"

TEST_F(EngineTest, LocalChangeIsNotOverwrittenByTheServicesCopyOfAnEarlierUpload)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const qint32 clientId = anna.addExpense(ids, 12.34, QStringLiteral("coffee"));
    // The upload is answered; fetching the service's changes afterwards fails.
    service.faults().add(QStringLiteral("getRecordList"),
                         ScriptedFault::soapFault(QStringLiteral("50"), QStringLiteral("Internal error")));
    ASSERT_EQ(anna.sync(), false);
    const auto uploaded = anna.recordWithComment(QStringLiteral("coffee"));
    ASSERT_TRUE(uploaded);
    ASSERT_NE(uploaded->moId, clientId);

    anna.updateRecord(uploaded->moId, ids, 20.0, QStringLiteral("coffee"));
    ASSERT_EQ(anna.sync(), true);
    EXPECT_EQ(service.object(uploaded->moId)->fields.value("sum").toLongLong(), -2000);
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
    EXPECT_TRUE(anna.changeLog().empty());
}
