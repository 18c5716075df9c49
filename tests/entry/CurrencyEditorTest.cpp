// The currency changes against a store on disk: add, rename and delete each written with their
// change-log rows in one write; names refused before anything is written; the removal's refusals
// in their order, and a currency that records use never removed, even when records arrive between
// the screen's check and the write.
#include "entry/kit/CurrencyEditor.h"
#include "EntryStoreFixture.h"
#include "entry/kit/CurrencyNameCheck.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"

#include <gtest/gtest.h>

namespace {

class CurrencyEditorTest : public EntryStoreFixture {
protected:
    void SetUp() override
    {
        EntryStoreFixture::SetUp();
        // The editor calls the lambda on each check, so a test can flip syncRunning between calls.
        editor = std::make_unique<CurrencyEditor>(*ui, [this] { return syncRunning; });
    }

    std::vector<Currency> currencies()
    {
        // Ordered by pk, so the fixture's two currencies come first.
        return EntityTable<Currency>::select(connection(), "ORDER BY \"pk\"").value();
    }

    // Unwraps both the lookup's result and the found row, so it is meant only for currencies that
    // exist.
    Currency currency(qint32 moId) { return EntityTable<Currency>::byMoId(connection(), moId).value().value(); }

    void useInARecord(qint32 currencyMoId)
    {
        const qint64 record = insertRecord(userPk, noon);
        sql(QStringLiteral("UPDATE \"Record\" SET \"currency\" = %1 WHERE \"pk\" = %2")
                .arg(currency(currencyMoId).pk)
                .arg(record));
    }

    std::unique_ptr<CurrencyEditor> editor;
};

TEST_F(CurrencyEditorTest, AddRenameAndDeleteWriteTheirChangeLogRows)
{
    // std::nullopt asks for a new currency. The surrounding spaces are trimmed, so the stored name
    // is Lira.
    const auto added = editor->setCurrencyName(QStringLiteral("  Lira "), std::nullopt);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, QStringLiteral("Lira"));
    EXPECT_EQ(currency(added->moId).name, QStringLiteral("Lira"));
    ASSERT_EQ(changeLog().size(), 1u); // the name's change row leaves the addition an addition
    EXPECT_EQ(changeLog().front().actionId, ChangeListCD::add);
    EXPECT_EQ(changeLog().front().objectTypeId, ChangeListCD::currency);
    EXPECT_EQ(changeLog().front().objectId, added->moId);
    EXPECT_EQ(changeLog().front().typeChanged, QStringLiteral("currency"));

    sql("DELETE FROM \"ChangeListCD\""); // uploaded meanwhile
    // Passing the added currency makes this a rename of it, keeping its moId.
    const auto renamed = editor->setCurrencyName(QStringLiteral("Lira2"), added);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(currency(added->moId).name, QStringLiteral("Lira2"));
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().front().actionId, ChangeListCD::change);

    sql("DELETE FROM \"ChangeListCD\"");
    EXPECT_TRUE(editor->removeCurrency(*renamed));
    // The two left are the fixture's 301 and 302.
    EXPECT_EQ(currencies().size(), 2u);
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().front().actionId, ChangeListCD::remove);
    EXPECT_EQ(changeLog().front().objectId, added->moId);
    // The rename is recorded as create currency, like the addition, so the last three actions read
    // create, create, delete.
    EXPECT_EQ(lastActionsArray().mid(lastActionsArray().size() - 3),
              (QStringList{"create currency", "create currency", "delete currency"}));
}

TEST_F(CurrencyEditorTest, RefusedNamesWriteNothing)
{
    // " rub" trims to RUB's name in another case, and "EURO" matches Euro the same way. The two
    // long strings exceed CurrencyNameCheck::maximumLength, one by far and one by exactly 1.
    for (const QString& typed :
         {QString(), QStringLiteral("   "), QStringLiteral(" rub"), QStringLiteral("EURO"),
          QString(10000, QLatin1Char('x')), QString(CurrencyNameCheck::maximumLength + 1, QLatin1Char('y'))}) {
        EXPECT_FALSE(editor->setCurrencyName(typed, std::nullopt)) << typed.left(10).toStdString();
        EXPECT_EQ(messages().last(), Localized(QStringLiteral("Введите название валюты")));
        // For 302, "EURO" is its own name in another case, which is accepted after the loop, so it
        // is not tried as a refused rename.
        if (typed != QStringLiteral("EURO")) {
            EXPECT_FALSE(editor->setCurrencyName(typed, currency(302))) << typed.left(10).toStdString();
        }
    }
    // None of the refused attempts wrote anything: there are still two currencies, 302 is still
    // Euro, and there are no change rows.
    EXPECT_EQ(currencies().size(), 2u);
    EXPECT_EQ(currency(302).name, QStringLiteral("Euro"));
    EXPECT_TRUE(changeLog().empty());

    // A currency may keep its own name in another case, and the longest name is taken.
    EXPECT_TRUE(editor->setCurrencyName(QStringLiteral("EURO"), currency(302)));
    // Exactly maximumLength characters is accepted; one more was refused above.
    EXPECT_TRUE(editor->setCurrencyName(QString(CurrencyNameCheck::maximumLength, QLatin1Char('z')), std::nullopt));
}

TEST_F(CurrencyEditorTest, RemovalRefusalsComeInOrderAndLeaveTheStore)
{
    // 301 becomes the default and 302 gets a record, so each attempt below meets its own rule.
    sql("UPDATE \"Currency\" SET \"isDefault\" = 1 WHERE \"moId\" = 301");
    useInARecord(302);
    // The order is checked. 301 is also the default, yet with a run active the first refusal is
    // the wait message, so the run check comes before the default check.
    const std::vector<std::pair<std::function<bool()>, QString>> refusals{
        {[&] {
             syncRunning = true;
             return editor->removeCurrency(currency(301));
         },
         "Wait for a while"},
        {[&] {
             syncRunning = false;
             return editor->removeCurrency(currency(301));
         },
         "Валюту, выбранную по умолчанию удалить нельзя. Сначала назначьте другую валюту по умолчанию."},
        {[&] { return editor->removeCurrency(currency(302)); },
         "Если с этим элементом связаны какие-то записи, то сначала их нужно тоже стереть, иначе удалить не "
         "получится."},
    };
    for (const auto& [attempt, message] : refusals) {
        EXPECT_FALSE(attempt());
        EXPECT_EQ(messages().last(), Localized(message));
    }
    // With no records left, only the held lock stands between 302 and removal.
    sql("DELETE FROM \"Record\"");
    {
        // While this thread holds the edit lock, the editor returns with the update wait message
        // rather than waiting for the lock.
        const std::lock_guard engine(globalEditLock());
        EXPECT_FALSE(editor->removeCurrency(currency(302)));
    }
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Wait_until_updated")));
    EXPECT_EQ(currencies().size(), 2u);
    EXPECT_TRUE(changeLog().empty());
}

TEST_F(CurrencyEditorTest, StoreNeverRemovesACurrencyRecordsUse)
{
    useInARecord(302);
    // Calls the store directly, past the editor's checks, as if a record arrived after the screen
    // looked.
    const auto removed = ui->removeCurrencyWithoutRecords(currency(302));
    ASSERT_TRUE(removed);
    // The call itself succeeded, but its value false says nothing was removed.
    EXPECT_FALSE(removed.value());
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(currencies().size(), 2u);
    EXPECT_TRUE(changeLog().empty());

    // A record still waiting for its currency's link names it by id.
    sql("UPDATE \"Record\" SET \"currency\" = NULL, \"currencyID\" = 302");
    // The store also counts a record that names the currency only by moId in currencyID.
    EXPECT_FALSE(ui->removeCurrencyWithoutRecords(currency(302)).value());
}

} // namespace
