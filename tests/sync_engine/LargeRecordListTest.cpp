// Record lists streamed into the engine's import, as a receive pass or first load takes a reply
// longer than the streaming threshold: a family's 100,000 records arrive with the right balances,
// a list that breaks off after some batches were handed to the import leaves the store and the
// revision as they were, a first load whose list turns bad after thousands of good records
// stores none of them and fails as a bad reply does, and one whose list turns out to be of an
// unusual shape at its end is judged as the tree reading judges it.
#include "EngineHarness.h"

#include "service/FaultScript.h"
#include "store/engine/CoreDataManage.h"
#include "store/entities/SavedBalance.h"
#include "sync/RecordListReply.h"
#include "sync/engine/ServerChangesReceiver.h"
#include "sync/protocol/SOAPRequestDataProvider.h"

#include <cmath>

namespace {

struct StoreState {
    qint64 records = 0;
    QMap<QString, qint64> balances; // place/currency -> cents
    QString revision;
    bool operator==(const StoreState&) const = default;
};

void PrintTo(const StoreState& state, std::ostream* out)
{
    *out << state.records << " records, revision " << state.revision.toStdString() << ", balances";
    for (auto it = state.balances.cbegin(); it != state.balances.cend(); ++it)
        *out << " " << it.key().toStdString() << "=" << it.value();
}

StoreState stateOf(EngineDevice& device)
{
    return device.onStore([](CoreDataManage& store) {
        StoreState state;
        state.records = qint64(readValue(store.getEntities<Record>()).value_or(std::vector<Record>{}).size());
        for (const SavedBalance& row :
             readValue(store.getEntities<SavedBalance>()).value_or(std::vector<SavedBalance>{}))
            state.balances.insert(QStringLiteral("%1/%2").arg(row.repositiryID).arg(row.currencyID),
                                  std::llround(row.balance * 100.0));
        state.revision = readValue(store.currentRevision());
        return state;
    });
}

// Streams the reply into the engine's import as a receive pass does; whether it was kept.
bool importStreamed(EngineDevice& device, const QByteArray& reply, int* batchesHanded = nullptr)
{
    const RecordListStream stream(QStringLiteral("getRecordListReturn"), SOAPRequestDataProvider::GetRecordList,
                                  XmlFolding(QStringLiteral("key"), QStringLiteral("value"), QStringLiteral("item")));
    return device.onStore([&](CoreDataManage& store) {
        const auto read = [&](const RecordListStream::Take& take) {
            const RecordListStream::Verdict verdict = stream.read(reply, [&](RecordListStream::Batch& batch) {
                if (batchesHanded)
                    ++*batchesHanded;
                return take(batch);
            });
            return verdict.outcome == RecordListStream::Outcome::Read;
        };
        return bool(ServerChangesReceiver::importStreamedRecords(store, read, {}));
    });
}

} // namespace

TEST_F(EngineTest, AHundredThousandRecordsAreImportedThroughTheStreamingReader)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const StoreState before = stateOf(anna);

    constexpr int kRecords = 100000;
    const RecordListFamily family{{ids.cash, ids.card}, ids.currency, 1000000};
    const QByteArray reply = recordListReply(kRecords, family);
    ASSERT_GT(reply.size(), SOAPRequestDataProvider::defaultStreamingThreshold);
    ASSERT_TRUE(importStreamed(anna, reply));

    StoreState expected = before;
    expected.records += kRecords;
    for (int i = 0; i < kRecords; ++i)
        expected.balances[QStringLiteral("%1/%2").arg(family.places[size_t(i) % 2]).arg(ids.currency)] +=
            recordListAmount(i); // the service counts in cents
    EXPECT_EQ(stateOf(anna), expected);
}

TEST_F(EngineTest, ARecordListCutAtAnyOfFiftyPointsLeavesTheStoreAndRevisionAsTheyWere)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    constexpr int kRecords = 1600; // several batches
    const QByteArray reply = recordListReply(kRecords, RecordListFamily{{ids.cash, ids.card}, ids.currency, 900000});
    int batchesHanded = 0;
    const auto import = [&](const QByteArray& bytes) { return importStreamed(anna, bytes, &batchesHanded); };

    const StoreState before = stateOf(anna);
    for (int i = 1; i <= 50; ++i) {
        const qsizetype cut = reply.size() * i / 51;
        SCOPED_TRACE(cut);
        EXPECT_FALSE(import(reply.left(cut)));
        EXPECT_EQ(stateOf(anna), before);
    }
    EXPECT_GT(batchesHanded, 50); // the later cuts broke off after batches had been written

    ASSERT_TRUE(import(reply));
    EXPECT_EQ(stateOf(anna).records, before.records + kRecords);
}

namespace {

// A long reply of 8,000 good records (ids from 700,000), then `last`.
QByteArray recordListEndingWith(const FamilyIds& ids, const QByteArray& last)
{
    QByteArray reply = recordListReply(8000, RecordListFamily{{ids.cash, ids.card}, ids.currency, 700000});
    reply.insert(reply.indexOf("</getRecordListReturn>"), last);
    return reply;
}

} // namespace

TEST_F(EngineTest, AFirstLoadWhoseRecordListTurnsBadAfterThousandsOfGoodRecordsStoresNoneOfThem)
{
    // Enough to be streamed, then one record whose amount is no number.
    const auto item = [](const QByteArray& key, const QByteArray& value) {
        return "<item><key>" + key + "</key><value>" + value + "</value></item>";
    };
    const QByteArray bad =
        item("799999",
             item("id", "799999") + item("operation_type", "3") + item("operation_date", "2026-03-01 12:00:00") +
                 item("sum", "NaN") + item("place_id", QByteArray::number(ids.cash)) +
                 item("currency_id", QByteArray::number(ids.currency)));
    const QByteArray reply = recordListEndingWith(ids, bad);
    ASSERT_GT(reply.size(), SOAPRequestDataProvider::defaultStreamingThreshold);
    service.faults().add(QStringLiteral("getRecordList"), ScriptedFault::status(200, reply));

    EngineDevice boris(borisEmail, password);
    EXPECT_EQ(boris.login(), false);
    ASSERT_TRUE(boris.engine().error().has_value());
    EXPECT_EQ(boris.engine().error()->code, -1001); // an unreadable reply, the bad field named
    EXPECT_TRUE(boris.engine()
                    .error()
                    ->userInfo.value(QStringLiteral("NSLocalizedFailureReason"))
                    .toString()
                    .startsWith(QStringLiteral("getRecordListReturn: ")));
    const auto rows = [&] {
        return boris.onStore([](CoreDataManage& store) {
            return readValue(store.getEntities<Record>()).value_or(std::vector<Record>{}).size() +
                readValue(store.getEntities<SavedBalance>()).value_or(std::vector<SavedBalance>{}).size();
        });
    };
    EXPECT_EQ(rows(), 0u);

    // The next login loads the family as the service holds it.
    ASSERT_EQ(boris.login(), true);
    EXPECT_EQ(boris.records().size(), serverRecords().size());
}

TEST_F(EngineTest, AFirstLoadWhoseLongRecordListIsOfAnUnusualShapeIsJudgedByTheGeneralFolding)
{
    // Found only after every record was written: the answer is then collected and folded as the
    // tree reading folds it, which finds records without an id.
    service.faults().add(QStringLiteral("getRecordList"),
                         ScriptedFault::status(200, recordListEndingWith(ids, "text of the answer's own")));

    EngineDevice boris(borisEmail, password);
    EXPECT_EQ(boris.login(), false);
    ASSERT_TRUE(boris.engine().error().has_value());
    EXPECT_EQ(boris.engine().error()->code, -1001);
    EXPECT_EQ(boris.engine().error()->userInfo.value(QStringLiteral("NSLocalizedFailureReason")).toString(),
              QStringLiteral("getRecordListReturn: item 1 has no \"id\""));
    EXPECT_TRUE(boris.records().empty());
}
