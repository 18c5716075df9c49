/*
 * Builds each test's engine on a scratch directory. The constructor hands the user defaults file
 * to the store manager, and SetUp then selects the user and then the family, failing the test at
 * once if either call reports an error. Places, currencies and records are built as maps of texts,
 * with amounts in cents and flags as "f", and each list goes to ServerListApply or RecordImport in
 * a single call. Balances are read back through BalanceRecount and turned from units into cents,
 * so a test can compare whole maps keyed by (place, currency). Crash reports are read from the
 * shared BWQuincyManager instance, which SetUp touches first.
 */
#pragma once
// The engine's store manager on a fresh store, with a current user (777) in family 5, a clock
// standing at 8 March 2024 noon, and helpers that put places, currencies and records in the
// way the service does (through the server lists).
#include "fakes/ManualClock.h"
#include "foundation/settings/BWQuincyManager.h"
#include "platform/UserDefaults.h"
#include "store/engine/BalanceRecount.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/RecordImport.h"
#include "store/engine/ServerListApply.h"
#include "support/ScratchDir.h"

#include <QMap>

#include <gtest/gtest.h>

// Evaluates the call once and keeps its result alive through the const reference, and on failure
// the output shows the result's error message. As a gtest ASSERT it returns only from the
// enclosing function, which must return void, so a failure inside a helper ends the helper while
// the test body carries on.
#define ASSERT_OK(call)                                                                                                \
    do {                                                                                                               \
        const auto& lwResult = (call);                                                                                 \
        ASSERT_TRUE(lwResult.ok()) << lwResult.error().message.toStdString();                                          \
    } while (0)

class EngineStoreFixture : public testing::Test {
protected:
    // The engine receives this id as ident text: a leading 1, then the id padded to twelve digits,
    // so 777 becomes "1000000000777".
    static constexpr qint64 userId = 777;
    // Every place and currency map built below carries this family, the same one SetUp selects.
    static constexpr qint32 familyId = 5;

    // Runs before SetUp, and by then dir, defaults and manager already exist, because members are
    // built in declaration order.
    EngineStoreFixture() { manager.setUserDefaults(&defaults); }

    void SetUp() override
    {
        // Called on the same process-wide instance that reportCount and lastReport read, before
        // the user and family are chosen.
        BWQuincyManager::sharedQuincyManager().removeArrayCrashReporter();
        // The user must be set before the family is looked up.
        ASSERT_OK(manager.setCurrentUserByIdentString(User::getStringIdFromInt(userId)));
        ASSERT_OK(manager.familyByID(familyId));
    }

    // Always a day of March 2024 on the hour: at(1) is 1 March 2024 12:00, which is the default
    // record date.
    static QDateTime at(int day, int hour = 12) { return QDateTime(QDate(2024, 3, day), QTime(hour, 0)); }
    // Gives the service's date text, e.g. "2024-03-01 12:00:00" for at(1).
    static QString dateText(const QDateTime& date) { return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

    // Every value is text, as the service sends it. Keys in extra replace the defaults, so
    // place(7, {{"name", "Home"}}) keeps id, family and sort but drops the name P7.
    static QVariantMap place(qint32 id, const QVariantMap& extra = {})
    {
        QVariantMap d{{"id", QString::number(id)},
                      {"name", QStringLiteral("P%1").arg(id)},
                      {"budget_family_id", QString::number(familyId)},
                      {"is_hidden", "f"},
                      {"sort", QString::number(id)}};
        d.insert(extra);
        return d;
    }

    void addPlaces(std::initializer_list<qint32> ids)
    {
        QVariantList list;
        for (qint32 id : ids)
            list.append(place(id));
        ASSERT_OK(ServerListApply(manager).setPlaceList(list));
    }

    void addCurrencies(std::initializer_list<qint32> ids)
    {
        QVariantList list;
        for (qint32 id : ids)
            list.append(QVariantMap{{"id", QString::number(id)},
                                    {"name", QStringLiteral("C%1").arg(id)},
                                    {"family_id", QString::number(familyId)}});
        ASSERT_OK(ServerListApply(manager).setCurrencyList(list));
    }

    // cents is the amount in hundredths, e.g. -1250 for -12.50. The type defaults to 3 and the
    // object id to "0".
    static QVariantMap record(qint32 id, qint64 cents, qint32 placeId, qint32 currencyId, const QDateTime& date = at(1),
                              qint32 type = 3, const QVariantMap& extra = {})
    {
        QVariantMap d{{"id", QString::number(id)},
                      {"sum", QString::number(cents)},
                      {"place_id", QString::number(placeId)},
                      {"currency_id", QString::number(currencyId)},
                      {"operation_date", dateText(date)},
                      {"operation_type", QString::number(type)},
                      {"budget_object_id", "0"},
                      {"is_duty", "f"}};
        d.insert(extra);
        return d;
    }

    void importRecords(const QVariantList& records)
    {
        // Records are keyed by their id text, so a repeated id keeps only the last record, and the
        // map orders ids as text, putting "10" before "9".
        QVariantMap byId;
        for (const QVariant& r : records)
            byId.insert(r.toMap().value("id").toString(), r);
        ASSERT_OK(RecordImport(manager).setRecordList(byId));
    }

    // Saved balances of the family as (place, currency) -> cents.
    QMap<QPair<qint32, qint32>, qint64> balances()
    {
        QMap<QPair<qint32, qint32>, qint64> result;
        auto rows = BalanceRecount(manager).savedBalances();
        EXPECT_TRUE(rows.ok());
        for (const SavedBalance& row : rows.value().value_or(std::vector<SavedBalance>{}))
            result.insert({row.repositiryID, row.currencyID}, qRound64(row.balance * 100));
        return result;
    }

    // A pair with no saved row reads as 0, the same as a saved zero.
    qint64 balanceOf(qint32 placeId, qint32 currencyId) { return balances().value({placeId, currencyId}, 0); }

    // The saved balances, with rows of 0 left out, against a fresh recount.
    void expectBalancesEqualRecount()
    {
        // Takes its map by value and drops zero rows, so a pair saved as 0 and a pair with no row
        // count as equal on both sides.
        auto nonZero = [](QMap<QPair<qint32, qint32>, qint64> all) {
            all.removeIf([](auto it) { return it.value() == 0; });
            return all;
        };
        // The saved balances are taken before the recount, because the recount writes the saved
        // rows anew; read afterwards, they would only be compared with themselves.
        const auto saved = nonZero(balances());
        ASSERT_OK(BalanceRecount(manager).calculateBalance());
        EXPECT_EQ(saved, nonZero(balances()));
    }

    qsizetype reportCount() { return BWQuincyManager::sharedQuincyManager().getArrayCrashReports().size(); }
    // Precondition: reportCount() is above zero, since last() needs a non-empty list.
    QVariantMap lastReport() { return BWQuincyManager::sharedQuincyManager().getArrayCrashReports().last().toMap(); }

    // Must stay declared above defaults and manager, which are built from its paths in declaration
    // order.
    ScratchDir dir;
    UserDefaults defaults{dir.file("defaults.json")};
    ManualClock clock{QDateTime(QDate(2024, 3, 8), QTime(12, 0))};
    CoreDataManage manager{dir.path()};
};
