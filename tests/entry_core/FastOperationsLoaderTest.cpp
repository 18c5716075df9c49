// The import of widget payments into the engine's store: the record made of each payment, the
// payments taken out afterwards (exactly those imported), a malformed payment skipped with a
// report, and a widget process appending while the application imports.
#include "entry/core/FastOperationsLoader.h"
#include "entry/sharedstore/FastOperationDTOs.h"
#include "entry/sharedstore/FastOperations.h"
#include "entry/sharedstore/FastOperationsDataSource.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "fakes/RecordingAlertPresenter.h"
#include "foundation/GlobalState.h"
#include "platform/AppGroupStore.h"
#include "platform/Localization.h"
#include "store/EngineStoreFixture.h"
#include "support/EventLoop.h"
#include "support/UnreadableFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <set>

namespace {

const char* appenderVar = "LW_WIDGET_APPENDER_COUNT";
constexpr int appendedByWidget = 60;

// Whether "payments" is stored at all: an import that took every payment removes the key.
bool paymentsStored()
{
    return WidgetUserDefaults::userDictionary().value_or(QVariantMap()).contains("payments");
}

FastOperationDTO payment(double amount, qint64 categoryId = 100, const QString& comment = QString())
{
    return FastOperationDTO{FastOperationKey{10, categoryId, 1, comment}, amount, QDateTime(QDate(2024, 3, 3), QTime(9, 0))};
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

class FastOperationsLoaderTest : public EngineStoreFixture {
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

    std::vector<Record> records()
    {
        return manager.getEntities<Record>("ORDER BY \"pk\"").value().value_or(std::vector<Record>{});
    }

    FastOperationsLoader loader{manager};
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
    EXPECT_FALSE(paymentsStored());
}

TEST_F(FastOperationsLoaderTest, IdsNoLongerOfferedBecomeTheDefaultsAndTheTemplatesAreRepaired)
{
    const QVariantMap hiddenCategory{{"repository_id", 10}, {"category_id", 300}, {"currency_id", 1},
                                     {"comment", ""},       {"repository_name", "Cash"}, {"category_name", "Hidden"}};
    WidgetUserDefaults::updateUserDictionaryForKey(QVariantList{hiddenCategory, "not a template"}, "FastOperations");
    ASSERT_TRUE(FastOperationDTOs::addPayment(payment(2, 300)));
    ASSERT_TRUE(FastOperationDTOs::addPayment(payment(3, 200)));

    EXPECT_TRUE(FastOperationsLoader(manager, std::make_shared<OfferedChoices>()).loadFastOperations());

    const std::vector<Record> made = records();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].objectId, 100);
    EXPECT_EQ(made[1].objectId, 200);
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
    WidgetUserDefaults::updateUserDictionaryForKey(QVariantList{}, "payments");
    EXPECT_FALSE(loader.loadFastOperations());
    EXPECT_EQ(FastOperationDTOs::storedPayments(), QVariantList{});
    EXPECT_TRUE(paymentsStored());

    ASSERT_TRUE(FastOperationDTOs::addPayment(payment(5)));
    setCurrentUserIdentString(QString());
    EXPECT_FALSE(loader.loadFastOperations()); // nobody logged in
    EXPECT_EQ(FastOperationDTOs::storedPayments()->size(), 1);
    EXPECT_TRUE(records().empty());
}

TEST_F(FastOperationsLoaderTest, AMalformedPaymentIsSkippedWithAReportAndOneAlert)
{
    RecordingAlertPresenter alerts;
    QVariantMap noAmount = payment(1).dictionaryValue();
    noAmount.remove("amount");
    WidgetUserDefaults::updateUserDictionaryForKey(
        QVariantList{payment(7).dictionaryValue(), noAmount, QStringLiteral("junk"), payment(8).dictionaryValue()},
        "payments");

    EXPECT_FALSE(loader.loadFastOperations());

    const std::vector<Record> made = records();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_DOUBLE_EQ(made[0].difference, -7);
    EXPECT_DOUBLE_EQ(made[1].difference, -8);
    EXPECT_FALSE(paymentsStored()); // failed ones are not retried
    EXPECT_EQ(reportCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return !alerts.all().empty(); }));
    spinEventLoop(20);
    ASSERT_EQ(alerts.all().size(), 1u);
    EXPECT_EQ(alerts.alert(alerts.all().front()).message, Localized("Не удалось загрузить записи из виджета"));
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

// The widget's side, run only as the process started below: appends payments 1..n, one at a
// time, as the user would enter them.
TEST(WidgetAppenderProcess, AppendPayments)
{
    const int count = qEnvironmentVariableIntValue(appenderVar);
    if (count == 0)
        GTEST_SKIP() << "helper process only";
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(FastOperationDTOs::addPayment(payment(i)));
        QThread::msleep(15);
    }
}

TEST_F(FastOperationsLoaderTest, PaymentsAppendedByTheWidgetDuringImportsAreImportedOnce)
{
    QProcess widget;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(appenderVar, QString::number(appendedByWidget));
    widget.setProcessEnvironment(env);
    widget.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WidgetAppenderProcess.*"});
    ASSERT_TRUE(widget.waitForStarted());

    int importsWithRecords = 0;
    while (widget.state() != QProcess::NotRunning) {
        importsWithRecords += loader.loadFastOperations() ? 1 : 0;
        widget.waitForFinished(5);
    }
    ASSERT_EQ(widget.exitCode(), 0) << widget.readAllStandardOutput().toStdString();
    importsWithRecords += loader.loadFastOperations() ? 1 : 0;

    std::multiset<qint64> amounts;
    for (const Record& record : records())
        amounts.insert(qRound64(-record.difference));
    std::multiset<qint64> expected;
    for (int i = 1; i <= appendedByWidget; ++i)
        expected.insert(i);
    EXPECT_EQ(amounts, expected);
    EXPECT_GT(importsWithRecords, 1); // the imports really overlapped the appends
    EXPECT_FALSE(paymentsStored());
}

} // namespace
