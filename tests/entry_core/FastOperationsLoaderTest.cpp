// The import of widget payments into the engine's store: the record made of each payment, ids
// no longer offered replaced, malformed payments reported once, a payment the shared store
// still holds after it was imported never imported again, a refused write leaving every payment
// for the next import, and shared-store files it cannot use left as they are.
#include "WidgetImportFixture.h"

#include "entry/sharedstore/FastOperations.h"
#include "entry/sharedstore/FastOperationsDataSource.h"
#include "fakes/RecordingAlertPresenter.h"
#include "platform/Localization.h"
#include "platform/PropertyListFile.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreFile.h"
#include "support/ReplacedFile.h"
#include "support/UnreadableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Whether "payments" is stored at all: an import that took every payment removes the key.
bool paymentsStored()
{
    return WidgetUserDefaults::userDictionary().value_or(QVariantMap()).contains("payments");
}

// The choices the user still has: place 10 ("Cash", the default), category 100 ("Food", the
// default) and 200 ("Rent"), currency 1 ("RUB", the default).
class OfferedChoices final : public FastOperationsDataSource {
public:
    qint32 fastOperationsDefaultRepositoryId() const override { return 10; }
    qint32 fastOperationsDefaultCategoryId() const override { return 100; }
    qint64 fastOperationsDefaultCurrencyId() const override { return 1; }
    QString fastOperationsCategoryName(qint64 id) const override
    {
        return id == 100 ? "Food" : id == 200 ? "Rent" : QString();
    }
    QString fastOperationsCurrencyName(qint64 id) const override { return id == 1 ? "RUB" : QString(); }
    QString fastOperationsRepositoryName(qint64 id) const override { return id == 10 ? "Cash" : QString(); }
    QByteArray fastOperationsRepositoryIcon(qint64 id) const override { return id == 10 ? "png" : QByteArray(); }
};

// Offers every id. Asked for the first time, it makes the shared store unusable (a folder where
// its file was) until `repair`: the import has read its payments but cannot take them away, as
// when the disk fails or the application dies between the two.
class SharedStoreFailingMidImport final : public FastOperationsDataSource {
public:
    qint32 fastOperationsDefaultRepositoryId() const override { return 10; }
    qint32 fastOperationsDefaultCategoryId() const override { return 100; }
    qint64 fastOperationsDefaultCurrencyId() const override { return 1; }
    QString fastOperationsCategoryName(qint64) const override { return offered(); }
    QString fastOperationsCurrencyName(qint64) const override { return offered(); }
    QString fastOperationsRepositoryName(qint64) const override { return offered(); }
    QByteArray fastOperationsRepositoryIcon(qint64) const override { return {}; }

    void repair() const
    {
        QDir(path_).removeRecursively();
        QFile::rename(backup_, path_);
    }

private:
    QString offered() const
    {
        if (!QFileInfo(path_).isDir()) {
            QFile::rename(path_, backup_);
            QDir().mkpath(path_);
        }
        return QStringLiteral("offered");
    }

    QString path_ = AppGroupStore::sharedPath();
    QString backup_ = path_ + QStringLiteral(".away");
};

class FastOperationsLoaderTest : public WidgetImportFixture {
protected:
    // An import whose removal fails; the shared store is usable again afterwards.
    bool importWhoseRemovalFails()
    {
        const auto choices = std::make_shared<SharedStoreFailingMidImport>();
        const bool imported = FastOperationsLoader(manager, choices).loadFastOperations();
        choices->repair();
        return imported;
    }

    // The alerts shown once those the import posted to the main thread were delivered (the
    // import runs on this thread, so one pass of the event loop delivers them all).
    size_t alertsShown()
    {
        QCoreApplication::processEvents();
        return alerts.all().size();
    }

    RecordingAlertPresenter alerts;
};

TEST_F(FastOperationsLoaderTest, EveryPaymentBecomesAnExpenseDatedWhenEntered)
{
    ASSERT_TRUE(FastOperationDTOs::addPayment(payment(12.5, 100, "lunch")));
    ASSERT_TRUE(FastOperationDTOs::addPayment(payment(3, -1)));

    EXPECT_TRUE(loader.loadFastOperations());

    const std::vector<Record> made = records();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_DOUBLE_EQ(made[0].difference, -12.5);
    EXPECT_EQ(made[0].operationType, Record::expense);
    EXPECT_EQ(made[0].operationDate, at(3, 9));
    EXPECT_EQ(made[0].comment, "lunch");
    EXPECT_EQ(made[0].accountId, 10);
    EXPECT_EQ(made[0].objectId, 100);
    EXPECT_FALSE(made[0].isDuty);
    EXPECT_TRUE(made[1].isDuty);
    EXPECT_EQ(made[1].comment, "");
    EXPECT_LT(made[0].moId, 50000); // a client id: the next run uploads it
    EXPECT_EQ(balanceOf(10, 1), -1550);
    EXPECT_TRUE(storedPayments().isEmpty());
    EXPECT_EQ(alertsShown(), 0u);
}

TEST_F(FastOperationsLoaderTest, IdsNoLongerOfferedBecomeTheDefaultsAndTheTemplatesAreRepaired)
{
    const QVariantMap hiddenCategory{{"repository_id", 10}, {"category_id", 300},        {"currency_id", 1},
                                     {"comment", ""},       {"repository_name", "Cash"}, {"category_name", "Hidden"}};
    WidgetUserDefaults::updateUserDictionaryForKey(QVariantList{hiddenCategory, "not a template"}, "FastOperations");
    ASSERT_TRUE(FastOperationDTOs::addPayment(payment(2, 300)));
    ASSERT_TRUE(FastOperationDTOs::addPayment(payment(3, 200)));
    ASSERT_TRUE(FastOperationDTOs::addPayment(
        FastOperationDTO{FastOperationKey{99, 200, 1, {}}, 4, at(3, 9)})); // a deleted place

    EXPECT_TRUE(FastOperationsLoader(manager, std::make_shared<OfferedChoices>()).loadFastOperations());

    const std::vector<Record> made = records();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].objectId, 100);
    EXPECT_EQ(made[1].objectId, 200);
    EXPECT_EQ(made[2].accountId, 10);
    EXPECT_EQ(balanceOf(10, 1), -900);
    const QVariantList templates = WidgetUserDefaults::userDictionary()->value("FastOperations").toList();
    ASSERT_EQ(templates.size(), 6);
    const QVariantMap first = templates.first().toMap();
    EXPECT_EQ(first.value("category_id").toInt(), 100);
    EXPECT_EQ(first.value("category_name").toString(), "Food");
    EXPECT_EQ(first.value("currency_name").toString(), "RUB");
    EXPECT_EQ(first.value("repository_icon").toByteArray(), "png");
    EXPECT_EQ(FastOperations().fastOperations().size(), 6u); // all valid when loaded again
}

TEST_F(FastOperationsLoaderTest, NothingToDoLeavesTheStoreAsItIs)
{
    EXPECT_FALSE(loader.loadFastOperations()); // no payments
    storePayments({});
    EXPECT_FALSE(loader.loadFastOperations());
    EXPECT_EQ(FastOperationDTOs::storedPayments(), QVariantList{});
    EXPECT_TRUE(paymentsStored());

    ASSERT_TRUE(FastOperationDTOs::addPayment(payment(5)));
    setCurrentUserIdentString(QString());
    EXPECT_FALSE(loader.loadFastOperations()); // nobody logged in
    EXPECT_EQ(storedPayments().size(), 1);
    EXPECT_TRUE(records().empty());
}

TEST_F(FastOperationsLoaderTest, MalformedPaymentsAreReportedOnceAndTakenAway)
{
    auto withAmount = [](const QVariant& amount) {
        QVariantMap stored = payment(1).dictionaryValue();
        stored.insert("amount", amount);
        return stored;
    };
    QVariantMap noDate = payment(1).dictionaryValue();
    noDate.remove("date");
    const QVariantList malformed{withAmount(QVariant()),
                                 withAmount(0),
                                 withAmount(-3.5),
                                 withAmount(99999999999999999.0),
                                 withAmount(9223372036854.01),
                                 withAmount("many,separators,1"),
                                 noDate,
                                 QStringLiteral("junk")};
    QVariantList stored{payment(7).dictionaryValue()};
    stored.append(malformed);
    stored.append(withAmount(9223372036854.0)); // the largest amount there is
    storePayments(stored);

    EXPECT_FALSE(importWhoseRemovalFails());

    EXPECT_EQ(recordedAmounts(), (std::multiset<qint64>{7, 9223372036854}));
    EXPECT_EQ(reportCount(), malformed.size());
    ASSERT_EQ(alertsShown(), 1u);
    EXPECT_EQ(alerts.alert(alerts.all().front()).message, Localized("Не удалось загрузить записи из виджета"));

    // Still stored, they are only taken away: no second report, no second alert.
    ASSERT_EQ(storedPayments().size(), stored.size());
    EXPECT_FALSE(loader.loadFastOperations());
    EXPECT_EQ(reportCount(), malformed.size());
    EXPECT_EQ(alertsShown(), 1u);
    EXPECT_EQ(records().size(), 2u);
    EXPECT_TRUE(storedPayments().isEmpty());
}

// Read as empty, the store would get six default templates written over the user's own.
TEST_F(FastOperationsLoaderTest, AStoreThatCannotBeReadIsLeftAsItIs)
{
    const UnreadableFile unreadable(AppGroupStore::sharedPath());
    const auto offered = std::make_shared<OfferedChoices>();

    EXPECT_FALSE(FastOperationsLoader(manager, offered).loadFastOperations());
    FastOperations templates(offered);
    EXPECT_TRUE(templates.fastOperations().empty());
    EXPECT_FALSE(templates.synchronize());
    EXPECT_TRUE(unreadable.untouched());
    EXPECT_TRUE(records().empty());
}

TEST_F(FastOperationsLoaderTest, APaymentStillStoredAfterItsImportIsNeverImportedAgain)
{
    // Two equal payments are two payments.
    const QVariantList first{payment(1).dictionaryValue(), payment(2).dictionaryValue(), payment(2).dictionaryValue()};
    storePayments(first);
    EXPECT_TRUE(importWhoseRemovalFails());
    EXPECT_EQ(recordedAmounts(), (std::multiset<qint64>{1, 2, 2}));
    ASSERT_EQ(storedPayments(), first);

    // The widget appends more meanwhile, one of them equal to an imported one.
    ASSERT_TRUE(FastOperationDTOs::addPayment(payment(2)));
    ASSERT_TRUE(FastOperationDTOs::addPayment(payment(3)));
    EXPECT_TRUE(loader.loadFastOperations());
    EXPECT_EQ(recordedAmounts(), (std::multiset<qint64>{1, 2, 2, 2, 3}));
    EXPECT_TRUE(storedPayments().isEmpty());

    // Nothing new: the payments are only taken away, with no new records to show.
    storePayments({payment(4).dictionaryValue()});
    EXPECT_TRUE(importWhoseRemovalFails());
    EXPECT_FALSE(loader.loadFastOperations());
    EXPECT_EQ(recordedAmounts(), (std::multiset<qint64>{1, 2, 2, 2, 3, 4}));
    EXPECT_TRUE(storedPayments().isEmpty());

    // Taken away, they are forgotten: an equal payment entered later is a new one.
    storePayments({payment(4).dictionaryValue()});
    EXPECT_TRUE(loader.loadFastOperations());
    EXPECT_EQ(records().size(), 7u);
    EXPECT_EQ(alertsShown(), 0u);
}

TEST_F(FastOperationsLoaderTest, ARefusedWriteLeavesEveryPaymentForTheNextImport)
{
    // The records and the fingerprints are one write: either refusing refuses both.
    for (const char* table : {"Record", "SettledWidgetPayment"}) {
        SCOPED_TRACE(table);
        const std::multiset<qint64> recordedBefore = recordedAmounts();
        const qsizetype reportsBefore = reportCount();
        const size_t alertsBefore = alertsShown();
        const QVariantList stored{payment(1).dictionaryValue(), payment(2).dictionaryValue(), QStringLiteral("junk")};
        storePayments(stored);
        auto other =
            SqliteConnection::open(dir.file(QLatin1String(StoreFile::fileName)), SqliteConnection::Mode::ReadWrite);
        ASSERT_TRUE(other);
        ASSERT_OK(other.value()->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                          .arg(table)));

        EXPECT_FALSE(loader.loadFastOperations());
        EXPECT_EQ(recordedAmounts(), recordedBefore);
        EXPECT_EQ(storedPayments(), stored);
        EXPECT_EQ(reportCount(), reportsBefore); // reported when it is settled
        EXPECT_EQ(alertsShown(), alertsBefore + 1);

        ASSERT_OK(other.value()->exec(QStringLiteral("DROP TRIGGER refuse")));
        EXPECT_FALSE(loader.loadFastOperations()); // the malformed one still makes it fail
        std::multiset<qint64> expected = recordedBefore;
        expected.insert({1, 2});
        EXPECT_EQ(recordedAmounts(), expected);
        EXPECT_EQ(reportCount(), reportsBefore + 1);
        EXPECT_TRUE(storedPayments().isEmpty());
    }
}

TEST_F(FastOperationsLoaderTest, ASharedStoreFileItCannotUseIsLeftAsItIs)
{
    const QString path = AppGroupStore::sharedPath();
    const QByteArray user = manager.userIdentString().toLatin1();
    const QByteArray valid = PropertyListFile::encode({{"p", payment(6).dictionaryValue()}}).mid(5).chopped(1);
    const struct {
        const char* name;
        QByteArray content; // null: a folder stands where the file should be
    } cases[] = {
        {"empty", QByteArray("")},
        {"truncated", R"({"loggedUserId":")" + user + R"(",")" + user + R"(":{"payments":[)" + valid},
        {"not JSON", QByteArray("payments = 6")},
        {"an array", "[" + valid + "]"},
        {"unreadable", QByteArray()},
        {"payments of another shape",
         R"({"loggedUserId":")" + user + R"(",")" + user + R"(":{"payments":{"p":)" + valid + "}}}"},
        {"a user of another shape", R"({"loggedUserId":")" + user + R"(",")" + user + R"(":[)" + valid + "]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(replaceFileContent(path, c.content));
        EXPECT_FALSE(loader.loadFastOperations());
        EXPECT_TRUE(records().empty());
        EXPECT_EQ(reportCount(), 0);
        if (!c.content.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.content);
        }
    }
    QDir(path).removeRecursively();
}

TEST_F(FastOperationsLoaderTest, AHugeSharedStoreKeepsEverythingButTheImportedPayments)
{
    const QByteArray user = manager.userIdentString().toLatin1();
    const qsizetype ballast = 50 * 1024 * 1024;
    const QByteArray valid = PropertyListFile::encode({{"p", payment(8).dictionaryValue()}}).mid(5).chopped(1);
    QFile file(AppGroupStore::sharedPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"ballast":")" + QByteArray(ballast, 'x') + R"(","loggedUserId":")" + user + R"(",")" + user +
               R"(":{"payments":[)" + valid + R"(,"junk"]}})");
    file.close();

    EXPECT_FALSE(loader.loadFastOperations()); // the junk makes it fail; the payment is imported

    EXPECT_EQ(recordedAmounts(), std::multiset<qint64>{8});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<QVariantMap> after = PropertyListFile::decode(file.readAll());
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->value("ballast").toString().size(), ballast);
    EXPECT_EQ(after->value(QString::fromLatin1(user)), QVariantMap());
}

} // namespace
