// Bad replies end in a clean failure (an unreadable reply, or a fault without a usable code),
// never a crash and never a partial result: the corpus under corpus/ (also the fuzzer's seeds:
// unreadable XML, envelopes of the wrong shape, answers whose fields do not fit, record lists
// whose records do not: two with one id or under one key, one that folds to nothing, text between
// the elements), answers past the reader's limits in a value, and cuts of a good reply. Each bad reply is read every way a record list may be read: whole,
// its answer folded from the parser's events as every other answer is, and with the streaming
// reader (collecting the answer, checking it on arrival for a taker of batches, or checking it only
// while the taker reads it), and tells the user what was wrong with it. A huge reply that is well
// formed is read in full.
#include "platform/Localization.h"
#include "sync/ProviderHarness.h"
#include "sync/RecordListReply.h"
#include "sync/engine/SyncFailureCause.h"
#include "sync/protocol/SOAPRequestDataProvider.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

struct BadReply {
    QString name;
    QByteArray body;
};

std::vector<BadReply> corpus()
{
    std::vector<BadReply> replies;
    const QDir dir(QStringLiteral(SYNC_CORPUS_DIR));
    for (const QString& name : dir.entryList({"*.xml"}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            replies.push_back({name, file.readAll()});
    }
    // Every cut of a good reply is unreadable: nothing of it may come through.
    const QByteArray good = recordListReply(3);
    for (int i = 1; i <= 24; ++i) {
        const qsizetype cut = good.size() * i / 25;
        replies.push_back({QStringLiteral("cut at %1").arg(cut), good.left(cut)});
    }
    // The service's own answer past the reader's limits in a value: a text longer than one text
    // may be, in one piece or in pieces each short enough, elements nested deeper, and what the
    // parser itself bounds: a CDATA section, a comment, an instruction, an attribute, a name, and
    // one of the first three just short of its length in a reply longer than it holds at once.
    const QByteArray comment = "Groceries &amp;amp; more, receipt 0";
    const QByteArray half(6000004, 'x');
    const QByteArray twelveMegabytes(12000000, 'x');
    const QByteArray pastTheLength(10000010, 'x');
    const QByteArray justShort(9999000, 'x');
    const QByteArray more(2000, 'y');
    const std::pair<const char*, QByteArray> pastLimits[] = {
        {"limit-text-in-one-piece", QByteArray(10000001, 'x')},
        {"limit-text-split-by-comments", half + "<!-- a note -->" + half},
        {"limit-text-split-by-an-instruction-and-an-element", half + "<?pi?>" + half.left(2000000) + "<b/>" + half},
        {"limit-nesting-in-a-value", QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300)},
        {"limit-cdata-section", "<![CDATA[" + twelveMegabytes + "]]>"},
        {"limit-comment", "<!--" + pastTheLength + "-->"},
        {"limit-instruction", "<?pi " + pastTheLength + "?>"},
        {"limit-cdata-section-just-short-in-a-long-reply", "<![CDATA[" + justShort + "]]>" + more},
        {"limit-comment-just-short-in-a-long-reply", "<!--" + justShort + "-->" + more},
        {"limit-instruction-just-short-in-a-long-reply", "<?pi " + justShort + "?>" + more},
        {"limit-attribute", "<b a=\"" + twelveMegabytes + "\"/>"},
        {"limit-element-name", "<" + QByteArray(100000, 'b') + "/>"},
    };
    for (const auto& [name, value] : pastLimits)
        replies.push_back({QLatin1String(name), QByteArray(good).replace(comment, value)});
    return replies;
}

// How a provider reads its record list reply.
using Taking = SOAPRequestDataProvider::RecordTaking;
struct Reading {
    const char* name;
    qsizetype streamingThreshold;
    Taking taking;
};

class MalformedReplyTest : public testing::TestWithParam<Reading> { };

TEST_P(MalformedReplyTest, EveryBadReplyFailsCleanly)
{
    const Reading reading = GetParam();
    const std::vector<BadReply> replies = corpus();
    ASSERT_GE(replies.size(), 40u);
    QByteArray current;
    LoopbackServer server([&](const ReceivedRequest&) { return ScriptedReply{200, current}; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    for (const BadReply& reply : replies) {
        SCOPED_TRACE(reply.name.toStdString());
        current = reply.body;
        RecordingDelegate delegate;
        auto provider = queue.run<SOAPRequestDataProvider>(delegate, [&](auto& p) {
            p.setStreamingThreshold(reading.streamingThreshold);
            p.setRecordTaking(reading.taking);
            p.requestGetRecordList(std::nullopt);
        });
        ASSERT_TRUE(delegate.finished());
        // A reply left to be checked while it is read arrives as a good one; reading it fails it.
        std::vector<std::string> calls{"finish"};
        if (reading.taking == Taking::FoldedWhenRead && provider->hasStreamedRecords()) {
            EXPECT_TRUE(provider->success());
            queue.sync(
                [&] { EXPECT_FALSE(provider->readStreamedRecords([](RecordListStream::Batch&) { return true; })); });
            calls.push_back("deliver");
        }
        EXPECT_FALSE(provider->success());
        EXPECT_FALSE(provider->hasStreamedRecords());
        EXPECT_FALSE(provider->parsedData().isValid());
        EXPECT_EQ(delegate.calls(), calls);
        ASSERT_TRUE(provider->error().has_value());
        if (reply.name.startsWith("fault-")) {
            EXPECT_EQ(provider->SOAPErrorCode(), 0);
            EXPECT_EQ(provider->error()->localizedDescription,
                      Localized("Synchronization failed. Error report being sent to developers."));
        } else {
            EXPECT_EQ(provider->error()->code, -1001);
            EXPECT_EQ(provider->error()->localizedDescription, Localized("Invalid response data format"));
        }
        // A field or record that does not fit is named for the error report, and the user is told
        // that the service's answer could not be read (a field's answer naming the field) instead
        // of being sent to check an address that is right.
        const RequestError& error = *provider->error();
        const bool refused =
            reply.name.startsWith("field-") || reply.name.startsWith("record-") || reply.name.startsWith("limit-");
        EXPECT_EQ(error.userInfo.value(RequestErrorKey::failureReason).toString().startsWith("getRecordListReturn: "),
                  refused);
        const QString field = error.userInfo.value(RequestErrorKey::unreadableField).toString();
        if (reply.name.startsWith("field-") || !refused) {
            EXPECT_EQ(!field.isEmpty(), refused) << field.toStdString();
        }
        // An answer too large to read, or with two records under one key, is no one field's fault.
        const bool noField = reply.name.startsWith("limit-") || reply.name == "record-key-in-two-items.xml";
        if (noField) {
            EXPECT_EQ(field, QString());
        }
        if (!reply.name.startsWith("fault-")) {
            const QString told = SyncFailureCause::describe(error);
            const QString authority = QUrl(server.address()).authority();
            EXPECT_EQ(told == Localized("NotTheService").arg(authority), !refused) << told.toStdString();
            if (noField) {
                EXPECT_EQ(told, Localized("UnreadableAnswer").arg(authority));
            }
        }
        queue.release(provider);
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, MalformedReplyTest,
                         testing::Values(Reading{"whole", SOAPRequestDataProvider::defaultStreamingThreshold,
                                                 Taking::Collected},
                                         Reading{"streamedAndCollected", 0, Taking::Collected},
                                         Reading{"streamedForBatches", 0, Taking::KeptAside},
                                         Reading{"streamedAndFoldedWhenRead", 0, Taking::FoldedWhenRead}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedReplyTest, HundredMegabyteReplyIsReadInFull)
{
    const int records = 190000;
    QByteArray body = recordListReply(records);
    ASSERT_GE(body.size(), 100 * 1000 * 1000);
    LoopbackServer server([&](const ReceivedRequest&) { return ScriptedReply{200, std::exchange(body, {})}; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate delegate;
    auto provider = queue.run<SOAPRequestDataProvider>(
        delegate, [](auto& p) { p.requestGetRecordList(std::nullopt); }, 600000);
    ASSERT_TRUE(delegate.finished());
    ASSERT_TRUE(provider->success());
    const QVariantMap result = provider->parsedData().toMap();
    EXPECT_EQ(result.size(), records);
    EXPECT_EQ(result.value("50007").toMap().value("sum"), "-8");
    queue.release(provider);
}

} // namespace
