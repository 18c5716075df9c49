// A reply body is kept in memory up to its exchange's limit and in an owner-only temporary file
// beyond it; a large record list reply that cannot be kept fails its exchange cleanly.
#include "sync/protocol/transport/ReplyBody.h"
#include "support/FileSizeLimit.h"
#include "sync/ProviderHarness.h"
#include "sync/RecordListReply.h"
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/transport/NetworkErrorCode.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

TEST(ReplyBodyTest, ABodyPastItsLimitGoesToAFileOnlyItsOwnerReads)
{
    ReplyBody body;
    body.setFileAbove(8);
    ASSERT_TRUE(body.append("<a>1234"));
    EXPECT_TRUE(body.fileName().isEmpty());
    ASSERT_TRUE(body.append("5</a>"));
    ASSERT_TRUE(body.append("\n"));
    ASSERT_TRUE(body.finish());

    const QString file = body.fileName();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(body.memory().isEmpty());
    EXPECT_EQ(body.size(), 13);
    EXPECT_EQ(body.bytes(), "<a>12345</a>\n");
    EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());

    body.clear();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(body.isEmpty());
}

TEST(ReplyBodyTest, ARecordListThatCannotBeKeptFailsWithNothingTaken)
{
    const QByteArray reply = recordListReply(40);
    LoopbackServer server([&](const ReceivedRequest&) { return ScriptedReply{200, reply}; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate delegate;
    std::unique_ptr<SOAPRequestDataProvider> provider;
    {
        const FileSizeLimit full(4096); // as a full disk: the reply's file cannot grow past this
        provider = queue.run<SOAPRequestDataProvider>(delegate, [&](auto& p) {
            p.setStreamingThreshold(1024);
            p.setRecordTaking(SOAPRequestDataProvider::RecordTaking::KeptAside);
            p.requestGetRecordList(std::nullopt);
        });
    }
    ASSERT_TRUE(delegate.finished());
    EXPECT_FALSE(provider->success());
    ASSERT_TRUE(provider->error().has_value());
    EXPECT_EQ(provider->error()->code, NetworkErrorCode::kCannotWriteToFile);
    EXPECT_FALSE(provider->hasStreamedRecords());
    EXPECT_FALSE(provider->parsedData().isValid());
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{"finish"});
    queue.release(provider);
}

} // namespace
