// Benchmark: the engine's import of a 100,000-record getRecordList answer (folded dictionaries)
// into an empty store, with saved balances and transfer links, beside the sqlite3 command-line
// tool inserting the same rows into an equal store in one transaction in the same run. Each side
// runs three times into a fresh store, turn about, and its fastest run counts.
// Prints one line: "engine_import: ours X s, reference Y s, ratio Z, peak RSS N MB"; the row
// counts of both stores go to standard error.
#include "BenchSupport.h"
#include "EngineBenchData.h"

#include "store/engine/RecordImport.h"
#include "store/sqlite/StoreFile.h"

#include <QCoreApplication>
#include <QHash>

#include <chrono>
#include <cstdio>

namespace {

constexpr int records = 100000;
constexpr int runs = 3;

QString sqlText(const QString& text)
{
    if (text.isNull())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString sqlKey(const RowRef& key)
{
    return key ? QString::number(*key) : QStringLiteral("NULL");
}

// The same rows as one transaction of INSERT statements, relationships resolved in advance.
QByteArray insertScript(CoreDataManage& manager, const QVariantMap& list)
{
    QHash<qint32, RowRef> places, currencies;
    QByteArray sql = "BEGIN;\n";
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (const QVariant& item : list) {
        Record record;
        record.setDataFromDictionary(item.toMap(), zone);
        if (!places.contains(record.accountId))
            places.insert(record.accountId, manager.existentMyObjectByID(record.accountId).value()->pk);
        if (!currencies.contains(record.currencyID))
            currencies.insert(record.currencyID, manager.existentCurrencyByID(record.currencyID).value()->pk);
        sql += QStringLiteral("INSERT INTO \"Record\" (\"moId\",\"difference\",\"operationType\",\"operationDate\","
                              "\"comment\",\"accountId\",\"objectId\",\"currencyID\",\"isDuty\",\"isCurrencyChange\","
                              "\"moveId\",\"changeId\",\"account\",\"currency\",\"user\") VALUES "
                              "(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15);\n")
                   .arg(record.moId)
                   .arg(record.difference, 0, 'g', 17)
                   .arg(record.operationType)
                   .arg(record.operationDate.toMSecsSinceEpoch())
                   .arg(sqlText(record.comment))
                   .arg(record.accountId)
                   .arg(record.objectId)
                   .arg(record.currencyID)
                   .arg(int(record.isDuty))
                   .arg(int(record.isCurrencyChange))
                   .arg(record.moveId)
                   .arg(record.changeId)
                   .arg(sqlKey(places.value(record.accountId)), sqlKey(currencies.value(record.currencyID)),
                        sqlKey(manager.userObjectID()))
                   .toUtf8();
    }
    sql += "COMMIT;\n";
    return sql;
}

qint64 recordCount(const QString& directory)
{
    auto connection = StoreFile::connect(directory);
    EngineBenchStore::check(connection, "count");
    return connection.value()->scalarInteger(QStringLiteral("SELECT count(*) FROM \"Record\"")).value();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QVariantMap list = EngineBenchStore::recordList(records);
    benchStayOnThisProcessor();

    double oursSeconds = 0;
    double referenceSeconds = 0;
    qint64 oursRows = 0;
    qint64 referenceRows = 0;
    const auto importOnce = [&] {
        EngineBenchStore ours;
        const auto start = std::chrono::steady_clock::now();
        EngineBenchStore::check(RecordImport(ours.manager()).setRecordList(list), "import");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchKeepFastest(oursSeconds, seconds);
        oursRows = recordCount(ours.directory());
    };
    const auto insertOnce = [&] {
        EngineBenchStore reference;
        benchKeepFastest(referenceSeconds,
                         EngineBenchStore::runSqliteCli(reference.file(), insertScript(reference.manager(), list)));
        referenceRows = recordCount(reference.directory());
    };
    benchTurnAbout(runs, importOnce, insertOnce);

    std::fprintf(stderr, "records: ours %lld, reference %lld\n", static_cast<long long>(oursRows),
                 static_cast<long long>(referenceRows));
    std::printf("engine_import: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %.0f MB\n", oursSeconds,
                referenceSeconds, oursSeconds / referenceSeconds, EngineBenchStore::peakRssMegabytes());
    return 0;
}
