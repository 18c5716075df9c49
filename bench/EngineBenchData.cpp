/*
 * Sets up a throwaway store for the engine benchmarks and provides helpers to generate, check, and
 * time work against it. The constructor builds user defaults and a CoreDataManage in a temporary
 * directory, selects user 7 and family 1, then applies generated place and currency lists through
 * ServerListApply. recordList produces import input that RecordImport can consume. fail,
 * peakRssMegabytes and runSqliteCli are stateless helpers that the benchmark programs call around
 * their timed steps.
 */
#include "EngineBenchData.h"

#include "BenchSupport.h"

#include "store/engine/ServerListApply.h"
#include "store/entities/User.h"
#include "store/sqlite/StoreFile.h"

#include <QProcess>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// defaults_ and manager_ can use dir_ here because dir_ is declared first in the class, so it is
// constructed before them.
EngineBenchStore::EngineBenchStore(Shape shape)
    : defaults_(std::make_unique<UserDefaults>(dir_.filePath(QStringLiteral("defaults.json"))))
    , manager_(std::make_unique<CoreDataManage>(dir_.path()))
{
    manager_->setUserDefaults(defaults_.get());
    // The current user and family must resolve before the server lists are applied, because each
    // place and currency names budget family 1.
    check(manager_->setCurrentUserByIdentString(User::getStringIdFromInt(7)), "user");
    check(manager_->familyByID(1), "family");
    QVariantList placeList, currencyList;
    // Place ids run from 1001 to 1000 + places; recordList's place_id formula relies on this same
    // range.
    for (int i = 1; i <= shape.places; ++i)
        placeList.append(QVariantMap{{"id", QString::number(1000 + i)},
                                     {"name", QStringLiteral("place %1").arg(i)},
                                     {"budget_family_id", "1"},
                                     {"is_hidden", "f"}});
    for (int i = 1; i <= shape.currencies; ++i)
        currencyList.append(QVariantMap{
            {"id", QString::number(i)}, {"name", QStringLiteral("C%1").arg(i)}, {"family_id", "1"}, {"course", "1"}});
    check(ServerListApply(*manager_).setPlaceList(placeList), "places");
    check(ServerListApply(*manager_).setCurrencyList(currencyList), "currencies");
}

QString EngineBenchStore::file() const
{
    return StoreFile::path(dir_.path());
}

QVariantMap EngineBenchStore::recordList(int count, Shape shape)
{
    QVariantMap list;
    const QDateTime start(QDate(2023, 1, 1), QTime(9, 0));
    for (int i = 0; i < count; ++i) {
        const int id = 100000 + i;
        // Pairs are positions 8 and 9 of every ten, so their partner ids point at each other:
        // 100008 pairs with 100009.
        const bool transfer = i % 10 >= 8; // records 8 and 9 of every ten are a pair
        const int partner = i % 10 == 8 ? id + 1 : id - 1;
        // The multiplication happens before the modulo, so i = 8 gives +(100 + 63352) = 63452
        // cents, which the sum below turns into -63452.
        const qint64 cents = (i % 2 ? -1 : 1) * (100 + qint64(i) * 7919 % 500000);
        QVariantMap record{
            {"id", QString::number(id)},
            {"sum", QString::number(transfer && i % 10 == 8 ? -std::abs(cents) : cents)},
            {"operation_date", start.addSecs(qint64(i) * 263).toString("yyyy-MM-dd HH:mm:ss")},
            {"operation_type",
             transfer    ? "4"
                 : i % 2 ? "3"
                         : "2"},
            {"place_id", QString::number(1001 + i % shape.places)},
            // The currency also steps once per round of places, so every place holds every currency.
            {"currency_id", QString::number(1 + (transfer ? 0 : (i + i / shape.places) % shape.currencies))},
            {"budget_object_id", "0"},
            {"is_duty", "f"},
            {"comment", i % 3 ? QString() : QStringLiteral("обед")}};
        if (transfer)
            record.insert("server_move_id", QString::number(partner));
        // The map is keyed by the id text, so each record appears once.
        list.insert(QString::number(id), record);
    }
    return list;
}

void EngineBenchStore::fail(const char* what, const QString& message)
{
    benchFail(what, message);
}

double EngineBenchStore::peakRssMegabytes()
{
    rusage usage{};
    // Divides ru_maxrss by 1024, taking it as kilobytes, to report megabytes for this process
    // only.
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double EngineBenchStore::runSqliteCli(const QString& file, const QByteArray& sql)
{
    QProcess sqlite;
    // Discarding standard output keeps query results out of the benchmark's own output.
    sqlite.setStandardOutputFile(QProcess::nullDevice());
    // The clock starts before the launch, so the reported time includes sqlite3's startup.
    const auto start = std::chrono::steady_clock::now();
    sqlite.start(QStringLiteral("sqlite3"), {file});
    if (!sqlite.waitForStarted(-1))
        fail("reference", QStringLiteral("sqlite3 did not start"));
    sqlite.write(sql);
    // Closing the write channel gives sqlite3 end of input, so it exits after the script.
    sqlite.closeWriteChannel();
    if (!sqlite.waitForFinished(-1) || sqlite.exitStatus() != QProcess::NormalExit || sqlite.exitCode() != 0)
        fail("reference", QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(sqlite.readAllStandardError()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
