// Hostile replies of the service against a device that holds the family: each reply below (a
// revision, id, date, operation type or amount that does not fit, markup in place of a text, an
// envelope of the wrong shape) ends the run as a failure, leaves the store's records, its saved
// balances and its revision exactly as they were, and does not stop the next honest run from
// bringing in the change the hostile one carried. A record list that does not fit is sent both
// short and long (taken from a file by the streaming reader).
//
// A record list is judged alike whether the streaming reader folds it or leaves it, for a shape
// of its own, to the tree reading, in a run and in a first load: two records with one id, a
// record that folds to nothing and text between the elements refuse it; comments and processing
// instructions are no part of it.
#include "EngineHarness.h"

#include "service/SoapReplyWriter.h"
#include "store/engine/CoreDataManage.h"
#include "store/entities/SavedBalance.h"
#include "sync/RecordListReply.h"
#include "sync/protocol/SOAPRequestDataProvider.h"

#include <gtest/gtest-spi.h>

#include <functional>

namespace {

// A record the service lists, as it lists it, with one field replaced (an invalid value removes it).
QVariantMap listed(const StandinObject& record, const char* key = nullptr, const QVariant& value = {})
{
    QVariantMap map{{"id", QString::number(record.id)}};
    for (auto it = record.fields.begin(); it != record.fields.end(); ++it)
        map.insert(it.key(), it.value());
    if (key && value.isValid())
        map.insert(QLatin1String(key), value);
    else if (key)
        map.remove(QLatin1String(key));
    return map;
}

QByteArray recordList(const QVariantMap& record)
{
    return SoapReplyWriter::result("getRecordList", QVariantMap{{record.value("id").toString(), record}});
}

// The items of a record list reply, between its result's tags.
QByteArray itemsOf(const QByteArray& reply)
{
    const qsizetype first = reply.indexOf('>', reply.indexOf("<getRecordListReturn")) + 1;
    return reply.mid(first, reply.indexOf("</getRecordListReturn>") - first);
}

// `count` honest records of other ids, from `firstId` on, as the service lists them.
QByteArray honestItems(int count, int firstId = 900000)
{
    return itemsOf(recordListReply(count, RecordListFamily{{50001}, 50100, firstId}));
}

QByteArray recordListOf(const QByteArray& items)
{
    QByteArray reply = SoapReplyWriter::result("getRecordList", QVariantMap{});
    return reply.insert(reply.indexOf("</getRecordListReturn>"), items);
}

// The same list with enough honest records before the record to be read with the streaming reader.
QByteArray longRecordList(const QVariantMap& record)
{
    return recordListOf(honestItems(8000) + itemsOf(recordList(record)));
}

QVariantMap change(const QVariant& objectId)
{
    return {{"object_id", objectId}, {"object_type_id", "1"}, {"action_id", "1"}};
}

QByteArray changeList(const QVariant& objectId)
{
    return SoapReplyWriter::result("getChangeList", QVariantList{change(objectId)});
}

// An honest change list for the record, its envelope reshaped by `reshape`.
QByteArray reshaped(const StandinObject& record, const std::function<QByteArray(QByteArray, QByteArray)>& reshape)
{
    const QByteArray reply = changeList(QString::number(record.id));
    const qsizetype start = reply.indexOf("<getChangeListReturn");
    const QByteArray closing = "</getChangeListReturn>";
    const QByteArray result = reply.mid(start, reply.indexOf(closing) + closing.size() - start);
    return reshape(reply, result);
}

struct Hostile {
    const char* name;
    const char* method;
    std::function<QByteArray(const StandinObject& added)> reply;
};

const std::vector<Hostile>& hostileReplies()
{
    const auto revision = [](const QVariant& text) {
        return [text](const StandinObject&) { return SoapReplyWriter::result("getCurrentRevision", text); };
    };
    const auto changedId = [](const QVariant& id) { return [id](const StandinObject&) { return changeList(id); }; };
    const auto recordWith = [](const char* key, const QVariant& value) {
        return [key, value](const StandinObject& added) { return recordList(listed(added, key, value)); };
    };
    const auto longListWith = [](const char* key, const QVariant& value) {
        return [key, value](const StandinObject& added) { return longRecordList(listed(added, key, value)); };
    };
    const auto envelope = [](std::function<QByteArray(QByteArray, QByteArray)> reshape) {
        return [reshape](const StandinObject& added) { return reshaped(added, reshape); };
    };
    static const std::vector<Hostile> all{
        {"empty revision", "getCurrentRevision", revision(QVariant())},
        {"revision NaN", "getCurrentRevision", revision("NaN")},
        {"revision 12abc", "getCurrentRevision", revision("12abc")},
        {"revision -5", "getCurrentRevision", revision("-5")},
        {"changed id -5", "getChangeList", changedId("-5")},
        {"changed id overflowing", "getChangeList", changedId("99999999999")},
        {"changed id missing", "getChangeList", changedId(QVariant())},
        {"record of an impossible date", "getRecordList", recordWith("operation_date", "2026-02-30 10:00:00")},
        {"record without a date", "getRecordList", recordWith("operation_date", QVariant())},
        {"record of operation type 77", "getRecordList", recordWith("operation_type", "77")},
        {"record id -5", "getRecordList", recordWith("id", "-5")},
        {"record id overflowing", "getRecordList", recordWith("id", "99999999999")},
        {"record place overflowing", "getRecordList", recordWith("place_id", "99999999999")},
        {"amount NaN", "getRecordList", recordWith("sum", "NaN")},
        {"amount infinite", "getRecordList", recordWith("sum", "INF")},
        {"amount with trailing letters", "getRecordList", recordWith("sum", "-500abc")},
        {"amount of more digits than a double holds", "getRecordList", recordWith("sum", "-500.000000000000001")},
        {"comment holding an element", "getRecordList", recordWith("comment", QVariantMap{{"b", "lunch"}})},
        {"long list: amount NaN", "getRecordList", longListWith("sum", "NaN")},
        {"long list: amount with trailing letters", "getRecordList", longListWith("sum", "-500abc")},
        {"long list: amount of more digits than a double holds", "getRecordList",
         longListWith("sum", "-500.000000000000001")},
        {"long list: comment holding an element", "getRecordList",
         longListWith("comment", QVariantMap{{"b", "lunch"}})},
        {"long list: record of an impossible date", "getRecordList",
         longListWith("operation_date", "2026-02-30 10:00:00")},
        {"envelope of another namespace", "getChangeList", envelope([](QByteArray reply, QByteArray) {
             return reply.replace("http://schemas.xmlsoap.org/soap/envelope/",
                                  "http://www.w3.org/2003/05/soap-envelope");
         })},
        {"envelope without a namespace", "getChangeList", envelope([](QByteArray reply, QByteArray) {
             return reply.replace(" xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"", "")
                 .replace("SOAP-ENV:", "");
         })},
        {"two bodies", "getChangeList", envelope([](QByteArray reply, QByteArray) {
             const qsizetype start = reply.indexOf("<SOAP-ENV:Body>");
             const QByteArray body = reply.mid(start, reply.indexOf("</SOAP-ENV:Body>") + 16 - start);
             return reply.replace(body, body + body);
         })},
        {"two results", "getChangeList",
         envelope([](QByteArray reply, QByteArray result) { return reply.replace(result, result + result); })},
        {"result inside an unexpected element", "getChangeList", envelope([](QByteArray reply, QByteArray result) {
             return reply.replace(result, "<ns1:wrapped>" + result + "</ns1:wrapped>");
         })},
        {"unexpected element beside the result", "getChangeList",
         envelope([](QByteArray reply, QByteArray result) { return reply.replace(result, result + "<ns1:more/>"); })},
        // Last: the device that stored this once failed every run after it.
        {"revision of 20 MB", "getCurrentRevision", revision(QString(20 * 1000 * 1000, QLatin1Char('9')))},
    };
    return all;
}

// Whether a record list reply is read with the streaming reader.
bool isStreamed(const QByteArray& reply)
{
    return reply.size() > SOAPRequestDataProvider::defaultStreamingThreshold;
}

std::string storedRevision(EngineDevice& device)
{
    return device.onStore([](CoreDataManage& store) { return readValue(store.currentRevision()); })
        .left(40)
        .toStdString();
}

std::string storedBalances(EngineDevice& device)
{
    return device.onStore([](CoreDataManage& store) {
        QStringList rows;
        for (const SavedBalance& row :
             readValue(store.getEntities<SavedBalance>()).value_or(std::vector<SavedBalance>{}))
            rows.append(QStringLiteral("%1/%2 %3").arg(row.repositiryID).arg(row.currencyID).arg(row.balance));
        rows.sort();
        return rows.join(QLatin1Char('\n')).toStdString();
    });
}

// Every stored record in full, so that any write shows.
std::string storedRecords(EngineDevice& device)
{
    QStringList rows;
    for (const Record& record : device.records()) {
        rows.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                        .arg(record.moId)
                        .arg(record.operationType)
                        .arg(record.difference)
                        .arg(record.operationDate.toString(Qt::ISODate), record.comment)
                        .arg(record.accountId)
                        .arg(record.currencyID));
    }
    rows.sort();
    return rows.join(QLatin1Char('\n')).toStdString();
}

// What a refused reply must leave as it was.
struct StoreState {
    std::string records;
    std::string balances;
    std::string revision;
    bool operator==(const StoreState&) const = default;
};

void PrintTo(const StoreState& state, std::ostream* out)
{
    *out << "records:\n" << state.records << "\nbalances:\n" << state.balances << "\nrevision " << state.revision;
}

StoreState stateOf(EngineDevice& device)
{
    return {storedRecords(device), storedBalances(device), storedRevision(device)};
}

// A record the service adds for the family, with a comment of its own.
StandinObject addRecord(StandinService& service, const FamilyIds& ids, const QString& comment)
{
    const qint64 added = service.addObject(ids.familyId, ObjectKind::Record,
                                           {{"operation_type", "3"},
                                            {"place_id", QString::number(ids.cash)},
                                            {"budget_object_id", QString::number(ids.food)},
                                            {"currency_id", QString::number(ids.currency)},
                                            {"sum", "-500"},
                                            {"operation_date", "2024-03-02 10:00:00"},
                                            {"comment", comment},
                                            {"is_duty", "f"}});
    return service.object(added).value();
}

// `text` with its first `from` made `to`.
QByteArray withFirst(QByteArray text, const QByteArray& from, const QByteArray& to)
{
    const qsizetype at = text.indexOf(from);
    if (at < 0)
        ADD_FAILURE() << from.toStdString() << " not found";
    return at < 0 ? text : text.replace(at, from.size(), to);
}

// A record list built from the items a run expects (the added record among them) and the added
// record as the service lists it; read, or refused with nothing of it stored.
struct ListShape {
    const char* name;
    std::function<QByteArray(const QByteArray& items, const QVariantMap& record)> items;
    bool read;
};

const std::vector<ListShape>& listShapes()
{
    const auto itemUnder = [](const char* key, const QVariantMap& record) {
        return itemsOf(SoapReplyWriter::result("getRecordList", QVariantMap{{key, record}}));
    };
    // The record again, under another key.
    const auto twin = [itemUnder](const QVariantMap& record) { return itemUnder("1", record); };
    const auto placed = [](const QByteArray& from, const QByteArray& to) {
        return [from, to](const QByteArray& items, const QVariantMap&) { return withFirst(items, from, to); };
    };
    static const std::vector<ListShape> all{
        {"one id in two items",
         [twin](const QByteArray& items, const QVariantMap& record) { return twin(record) + items; }, false},
        {"one id in items a batch apart, the second the last",
         [twin](const QByteArray& items, const QVariantMap& record) {
             return honestItems(39) + twin(record) + honestItems(150, 900100) + items;
         },
         false},
        {"a record folding to nothing",
         [itemUnder](const QByteArray& items, const QVariantMap&) { return items + itemUnder("2", {}); }, false},
        {"a record whose fields are all empty",
         [itemUnder](const QByteArray& items, const QVariantMap&) {
             return items + itemUnder("2", {{"id", ""}, {"comment", " "}});
         },
         false},
        {"text before an item", [](const QByteArray& items, const QVariantMap&) { return "stray" + items; }, false},
        {"text before a key", placed("<item><key", "<item>stray<key"), false},
        {"text before a value", placed("</key><value", "</key>stray<value"), false},
        {"text before a field", placed("<value xsi:type=\"ns2:Map\">", "<value xsi:type=\"ns2:Map\">stray"), false},
        {"text between records",
         [](const QByteArray& items, const QVariantMap&) { return honestItems(1) + "stray" + items; }, false},
        {"a comment after the last record",
         [](const QByteArray& items, const QVariantMap&) { return items + "<!-- end -->"; }, true},
        {"a comment inside a record", placed("<item><key", "<item><!-- c --><key"), true},
        {"a processing instruction between fields", placed("</item><item>", "</item><?note x?><item>"), true},
        {"a comment inside an amount", placed(">-500<", ">-5<!-- c -->00<"), true},
    };
    return all;
}

// The readings of a record list: as it stands, folded by the streaming reader, and with a CDATA
// section (the same text) that leaves it to the tree reading.
const std::pair<const char*, QByteArray (*)(const QByteArray&)> kListReadings[] = {
    {"streamed", [](const QByteArray& reply) { return reply; }},
    {"read as a tree",
     [](const QByteArray& reply) { return withFirst(reply, ">f</value>", "><![CDATA[f]]></value>"); }},
};

QByteArray itemOf(const StandinObject& record)
{
    return itemsOf(recordList(listed(record)));
}

} // namespace

TEST_F(EngineTest, HostileReplyEndsTheRunAndChangesNothing)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    for (const Hostile& hostile : hostileReplies()) {
        SCOPED_TRACE(hostile.name);
        const QString comment = QString::fromLatin1(hostile.name);
        const StandinObject record = addRecord(service, ids, comment);
        const StoreState before = stateOf(anna);

        const QByteArray reply = hostile.reply(record);
        if (QByteArray(hostile.method) == "getRecordList") {
            EXPECT_EQ(isStreamed(reply), QByteArray(hostile.name).startsWith("long list"));
        }
        service.faults().add(QLatin1String(hostile.method), ScriptedFault::status(200, reply));
        EXPECT_EQ(anna.sync(), false);
        EXPECT_EQ(stateOf(anna), before);

        service.faults().clear();
        ASSERT_EQ(anna.sync(), true);
        EXPECT_TRUE(anna.recordWithComment(comment));
        EXPECT_EQ(storedRevision(anna), std::to_string(service.revision(ids.familyId)));
    }
}

// A store that cannot be read, as these tests read it, fails the test with the store's reason; it
// never ends the test program.
TEST_F(EngineTest, AStoreThatCannotBeReadFailsTheTestThatReadsIt)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    anna.engine().closeStore();
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(storedBalances(anna), "the store is closed");
}

TEST_F(EngineTest, ARecordListIsJudgedAlikeByBothReadingsInARunAndAFirstLoad)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    for (const ListShape& shape : listShapes()) {
        for (const auto& [readingName, reading] : kListReadings) {
            const std::string name = std::string(shape.name) + ", " + readingName;
            SCOPED_TRACE(name);
            const StandinObject record = addRecord(service, ids, QString::fromStdString(name));

            // A run that receives the record.
            const StoreState before = stateOf(anna);
            service.faults().add(
                QStringLiteral("getRecordList"),
                ScriptedFault::status(200, reading(recordListOf(shape.items(itemOf(record), listed(record))))));
            EXPECT_EQ(anna.sync(), shape.read);
            if (!shape.read) {
                EXPECT_EQ(stateOf(anna), before);
                service.faults().clear();
                ASSERT_EQ(anna.sync(), true); // the revision stayed: the record is fetched again
            }
            EXPECT_TRUE(anna.recordWithComment(QString::fromStdString(name)));
            EXPECT_EQ(storedRevision(anna), std::to_string(service.revision(ids.familyId)));

            // A first load of the whole family.
            QByteArray family;
            for (const StandinObject& each : serverRecords())
                family += itemOf(each);
            EngineDevice boris(borisEmail, password);
            const StoreState empty = stateOf(boris);
            service.faults().add(
                QStringLiteral("getRecordList"),
                ScriptedFault::status(200, reading(recordListOf(shape.items(family, listed(record))))));
            EXPECT_EQ(boris.login(), shape.read);
            if (shape.read)
                EXPECT_EQ(boris.records().size(), serverRecords().size());
            else
                EXPECT_EQ(stateOf(boris), empty);
            service.faults().clear();
        }
    }
}
