// The read of the balance list from a store: the places with their saved balances, the
// currencies and the target, taken as one state while the engine's import holds its write open.
#include "reports/BalanceSnapshotReader.h"

#include "foundation/GlobalState.h"
#include "reports/BalanceTree.h"
#include "store/EngineStoreFixture.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/sqlite/StoreFile.h"

namespace {

class BalanceSnapshotReaderTest : public EngineStoreFixture {
protected:
    void SetUp() override
    {
        EngineStoreFixture::SetUp();
        UICoreDataManage::setEngineUserIdSource([] { return userId; });
        setCurrentUserIdentString(ident);
        setCurrentFamilyId(familyId);
        QVariantList currencies;
        for (const qint32 id : {1, 2})
            currencies.append(QVariantMap{{"id", QString::number(id)},
                                          {"name", QStringLiteral("C%1").arg(id)},
                                          {"family_id", QString::number(familyId)},
                                          {"is_default", id == 1 ? "t" : "f"},
                                          {"is_hidden", "f"}});
        ASSERT_OK(ServerListApply(manager).setCurrencyList(currencies));
        addPlaces({10, 11, 12});
        importRecords({record(1, 1000, 10, 1), record(2, 250, 10, 2), record(3, -400, 11, 1)});
        ASSERT_OK(BalanceRecount(manager).calculateBalance());
        // The screens attach to the store the engine has made.
        screens = std::make_unique<Screens>(dir.path());
    }
    void TearDown() override
    {
        screens.reset();
        UICoreDataManage::setEngineUserIdSource([] { return qint64(0); });
        resetCurrentUserState();
    }

    // "place:currency=cents" for every line of the list read now, the total last.
    QStringList shown()
    {
        auto inputs = screens->reader.read(ident);
        EXPECT_TRUE(inputs.ok()) << inputs.error().message.toStdString();
        QStringList lines;
        for (const BalanceRow& row : BalanceTree::build(inputs.value())) {
            for (const SubBalanceObject& line : row.currencies)
                lines << QStringLiteral("%1:%2=%3").arg(row.key()).arg(line.currency_id).arg(qRound64(line.sum * 100));
        }
        return lines;
    }

    struct Screens {
        explicit Screens(const QString& directory)
            : writer(directory)
            , storage(directory, writer)
            , places(directory)
        {
        }
        SyncCoreDataStorage writer;
        UICoreDataStorage storage;
        UICoreDataManage places;
        BalanceSnapshotReader reader{places, storage};
    };

    const QString ident = User::getStringIdFromInt(userId);
    std::unique_ptr<Screens> screens;
};

} // namespace

TEST_F(BalanceSnapshotReaderTest, ReadsTheCommittedStateWhileAnImportHoldsItsWriteOpen)
{
    const QStringList committed{"10:1=1000", "10:2=250", "11:1=-400", "12:1=0", "total:1=600", "total:2=250"};
    ASSERT_EQ(shown(), committed);

    // The engine half-way through an import: its balance changes are written but not committed.
    auto engine = StoreFile::open(dir.path());
    ASSERT_TRUE(engine.ok());
    auto import = SqliteTransaction::begin(*engine.value());
    ASSERT_TRUE(import.ok());
    ASSERT_OK(engine.value()->exec("UPDATE \"SavedBalance\" SET \"balance\" = \"balance\" + 1"));
    EXPECT_EQ(shown(), committed);

    ASSERT_OK(import.value().commit());
    EXPECT_EQ(shown(), (QStringList{"10:1=1100", "10:2=350", "11:1=-300", "12:1=0", "total:1=800", "total:2=350"}));
}
