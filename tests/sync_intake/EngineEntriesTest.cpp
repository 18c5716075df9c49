// The engine's entries outside a run: pasteboard texts queued once (cleaned, validated, compared
// with the last one taken) and the screens told, receipt codes stored and followed by a run
// except for the demo account, and the widget import telling the screens only when records were added.
#include "sync/intake/EngineEntries.h"
#include "store/common/StoreEvents.h"
#include "sync/intake/PasteboardSmsQueue.h"

#include "entry/core/FastOperationsLoader.h"
#include "entry/sharedstore/FastOperationDTOs.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "platform/AppGroupStore.h"
#include "platform/DispatchQueue.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "store/EngineStoreFixture.h"
#include "support/EventLoop.h"

#include <QCoreApplication>

#include <atomic>

namespace {

// Adapts FastOperationsLoader to the function the widget import takes, returning whatever
// loadFastOperations reports.
bool importPayments(CoreDataManage& manager, std::shared_ptr<const FastOperationsDataSource> offered)
{
    return FastOperationsLoader(manager, std::move(offered)).loadFastOperations();
}

class EngineEntriesTest : public EngineStoreFixture {
protected:
    void SetUp() override
    {
        EngineStoreFixture::SetUp();
        setCurrentUserIdentString(manager.userIdentString());
        SmsSynchronizationSettings::shared().setEnabled(true);
    }
    void TearDown() override
    {
        // What this test's writes announced is delivered now, not to a later test's observers.
        dbqueue.sync([] {});
        QCoreApplication::processEvents();
        // Logging the user out here keeps this test's user from carrying into the next test.
        setCurrentUserIdentString(QString());
    }

    // The waiting items' texts, oldest first, once the engine's queue has written everything.
    QStringList queued()
    {
        dbqueue.sync([] {});
        QStringList texts;
        for (const SmsHistory& item :
             manager.getEntities<SmsHistory>("ORDER BY \"pk\"").value().value_or(std::vector<SmsHistory>{})) {
            // Every waiting item must still be in status 0.
            EXPECT_EQ(item.status, 0);
            texts.append(item.smsText);
        }
        return texts;
    }

    void paste(const QString& text)
    {
        // Only text that takeText accepts and cleans is queued.
        if (std::optional<QString> taken = pasteboard.takeText(text))
            PasteboardSmsQueue::queue(dbqueue, manager, *taken);
    }

    DispatchQueue dbqueue{QStringLiteral("Sync_Queue_for_database")};
    PasteboardSmsQueue pasteboard;
};

TEST_F(EngineEntriesTest, APasteboardTextIsQueuedOnceEvenWhenCopiedAgainWithOtherBlanksOrBrackets)
{
    const QString sms = QStringLiteral("Pokupka 250.00 RUB [karta *1234]\n  Balans 1000");
    paste(sms);
    paste(sms);
    paste(QStringLiteral("  Pokupka 250.00\tRUB (karta *1234) Balans   1000 "));
    EXPECT_EQ(queued(), QStringList{"Pokupka 250.00 RUB (karta *1234) Balans 1000"});
    EXPECT_EQ(UserStateDictionary::value(manager.userIdentString(), "latestSmsText").toString(),
              "Pokupka 250.00 RUB (karta *1234) Balans 1000");

    // Remembered across restarts through the per-user state.
    PasteboardSmsQueue afterRestart;
    // A fresh queue still refuses the raw text, because it compares the cleaned text against the
    // per-user "latestSmsText".
    EXPECT_FALSE(afterRestart.takeText(sms).has_value());
}

TEST_F(EngineEntriesTest, AQueuedPasteboardTextTellsTheScreens)
{
    int finished = 0;
    QObject screen;
    // Using `screen` as the context ends the connection with this test. waitUntil is needed
    // because the signal arrives through the event loop.
    QObject::connect(&StoreEvents::shared(), &StoreEvents::smsItemsChanged, &screen, [&] { finished++; });
    paste(QStringLiteral("Pokupka 250.00 RUB karta *1234"));
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
}

TEST_F(EngineEntriesTest, TextsThatAreNoBankSmsAreRefused)
{
    const QString refused[] = {
        QString(),
        QStringLiteral("   \n\t "),
        QStringLiteral("HTTP://bank.example/1"),
        QStringLiteral("https 250 RUB"),
        QStringLiteral("no digits at all"),
        QString(513, QLatin1Char('7')),
    };
    for (const QString& text : refused)
        EXPECT_FALSE(pasteboard.takeText(text).has_value()) << text.left(20).toStdString();
    // 512 characters is the longest text accepted; the 513-character text above is refused.
    EXPECT_TRUE(pasteboard.takeText(QString(512, QLatin1Char('7'))).has_value());
}

TEST_F(EngineEntriesTest, ThePasteboardIsNotReadWithSmsImportOffOrNobodyLoggedIn)
{
    // Reading the pasteboard needs both SMS import enabled and a logged-in user.
    EXPECT_TRUE(PasteboardSmsQueue::wantsPasteboard());
    SmsSynchronizationSettings::shared().setEnabled(false);
    EXPECT_FALSE(PasteboardSmsQueue::wantsPasteboard());
    SmsSynchronizationSettings::shared().setEnabled(true);
    setCurrentUserIdentString(QString());
    EXPECT_FALSE(PasteboardSmsQueue::wantsPasteboard());
}

TEST_F(EngineEntriesTest, AReceiptCodeIsStoredAndStartsARunExceptForTheDemoAccount)
{
    std::atomic<int> runs{0};
    auto run = [&] { runs++; };
    // Whatever the camera read is stored as it came, even nothing: the service judges it.
    for (const QString& code : {QStringLiteral("t=20240308T1200&s=250.00"), QString(), QStringLiteral(" <&>\n")})
        EngineEntries::addQRCode(dbqueue, manager, code, run);
    // Each code is stored unchanged behind "QR:", even an empty one or markup characters. Each
    // call starts exactly one run.
    EXPECT_EQ(queued(), (QStringList{"QR:t=20240308T1200&s=250.00", "QR:", "QR: <&>\n"}));
    EXPECT_EQ(runs, 3);

    // For the demo account the code is still stored (four items), but no run is started.
    setCurrentUserIdentString(User::getStringIdFromInt(EngineEntries::demoUserId));
    EngineEntries::addQRCode(dbqueue, manager, "t=1&s=1", run);
    EXPECT_EQ(queued().size(), 4);
    EXPECT_EQ(runs, 3);
}

TEST_F(EngineEntriesTest, TheWidgetImportTellsTheScreensOnlyWhenRecordsWereAdded)
{
    addPlaces({10});
    addCurrencies({1});
    // Clearing the shared group store and setting the widget's user leaves no leftover payments to
    // import.
    AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
    WidgetUserDefaults::setLoggedUserId(manager.userIdentString());
    int finished = 0;
    QObject screen;
    QObject::connect(&StoreEvents::shared(), &StoreEvents::recordsChanged, &screen, [&] { finished++; });

    // With nothing offered, no records are added. spinEventLoop gives a late signal time to arrive
    // before checking that none came.
    EngineEntries::loadWidgetOperations(dbqueue, manager, importPayments, nullptr);
    dbqueue.sync([] {});
    spinEventLoop(30);
    EXPECT_EQ(finished, 0);

    // Once one payment is offered, the same import adds it and tells the screens once.
    ASSERT_TRUE(FastOperationDTOs::addPayment(FastOperationDTO{FastOperationKey{10, 100, 1, {}}, 4, at(2)}));
    EngineEntries::loadWidgetOperations(dbqueue, manager, importPayments, nullptr);
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
}

} // namespace
