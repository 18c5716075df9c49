#pragma once
// The widget-payment import's world in a test: the engine's store of user 777 with place 10 and
// currency 1, that user logged in to the application and to the shared store (which starts
// empty), and readers of what the import left on both sides.
#include "entry/core/FastOperationsLoader.h"
#include "entry/sharedstore/FastOperationDTOs.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "foundation/GlobalState.h"
#include "platform/AppGroupStore.h"
#include "store/EngineStoreFixture.h"

#include <set>

class WidgetImportFixture : public EngineStoreFixture {
protected:
    void SetUp() override
    {
        EngineStoreFixture::SetUp();
        addPlaces({10});
        addCurrencies({1});
        setCurrentUserIdentString(manager.userIdentString());
        AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
        WidgetUserDefaults::setLoggedUserId(manager.userIdentString());
    }
    void TearDown() override { setCurrentUserIdentString(QString()); }

    static FastOperationDTO payment(double amount, qint64 categoryId = 100, const QString& comment = QString())
    {
        return FastOperationDTO{FastOperationKey{10, categoryId, 1, comment}, amount,
                                QDateTime(QDate(2024, 3, 3), QTime(9, 0))};
    }

    static void storePayments(const QVariantList& payments)
    {
        WidgetUserDefaults::updateUserDictionaryForKey(payments, QStringLiteral("payments"));
    }
    static QVariantList storedPayments() { return FastOperationDTOs::storedPayments().value_or(QVariantList()); }

    std::vector<Record> records()
    {
        return manager.getEntities<Record>("ORDER BY \"pk\"").value().value_or(std::vector<Record>{});
    }

    // The amounts of the records, in whole units.
    std::multiset<qint64> recordedAmounts()
    {
        std::multiset<qint64> amounts;
        for (const Record& record : records())
            amounts.insert(qRound64(-record.difference));
        return amounts;
    }

    static std::multiset<qint64> oneToN(int n)
    {
        std::multiset<qint64> amounts;
        for (int i = 1; i <= n; ++i)
            amounts.insert(i);
        return amounts;
    }

    FastOperationsLoader loader{manager};
};
