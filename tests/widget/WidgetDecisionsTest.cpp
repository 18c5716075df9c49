// The widget's rules around the amount: the pad's keys and the keyboard keys that stand for
// them, where the grids put their cells, what a template tap does, the exact addresses that open
// the application, and that the templates shown are always the logged-in user's.
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "platform/AppGroupStore.h"
#include "widget/GridCells.h"
#include "widget/NumberPadKeys.h"
#include "widget/SlotTap.h"
#include "widget/WidgetTemplates.h"
#include "widget/WidgetUrls.h"

#include <gtest/gtest.h>

namespace {

// The titles array holds the expected title for each index in order: index 9 is the clear key,
// index 10 the zero key and the last the separator, whose title is whatever separator string is
// passed in.
TEST(NumberPadKeysTest, TitlesAndKeyboardKeys)
{
    const QString titles[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "C", "0", "٫"};
    for (int index = 0; index < NumberPadKeys::count; ++index)
        EXPECT_EQ(NumberPadKeys::title(index, QStringLiteral("٫")), titles[index]) << index;

    // Each row pairs a Qt key code with the text its key event would carry; a code of 0 means only
    // the text decides, as for the locale's own separator or a two-character text that maps to
    // nothing.
    const struct {
        int key;
        const char* text;
        std::optional<int> index;
    } keys[] = {
        {Qt::Key_1, "1", 0},
        {Qt::Key_9, "9", 8},
        {Qt::Key_0, "0", NumberPadKeys::zeroKey},
        {Qt::Key_Period, ".", NumberPadKeys::separatorKey},
        {Qt::Key_Comma, ",", NumberPadKeys::separatorKey},
        {0, "٫", NumberPadKeys::separatorKey}, // the locale's own separator
        {Qt::Key_Escape, "\x1b", NumberPadKeys::clearKey},
        {Qt::Key_Delete, "", NumberPadKeys::clearKey},
        {Qt::Key_Backspace, "\b", NumberPadKeys::clearKey},
        {Qt::Key_A, "a", std::nullopt},
        {Qt::Key_Return, "\r", std::nullopt},
        {Qt::Key_Shift, "", std::nullopt},
        {0, "12", std::nullopt},
    };
    // Every lookup passes "٫" as the locale's separator, which is why the row with text "٫" and no
    // key code maps to the separator key.
    for (const auto& k : keys)
        EXPECT_EQ(NumberPadKeys::indexForKey(k.key, QString::fromUtf8(k.text), QStringLiteral("٫")), k.index) << k.text;
}

TEST(GridCellsTest, PadKeysAndOperationRows)
{
    // 3 × 4 keys in 320 × 200: floor(318 / 3) wide, floor(197 / 4) + 1 high.
    const std::vector<QRect> keys = GridCells::padKeys(QSize(320, 200), 3, 4);
    ASSERT_EQ(keys.size(), 12u);
    // Keys run row by row, three to a row, each 106 × 50 with a 1-pixel gap: key 4 (row 1, column
    // 1) starts at 107, 51 and key 11 (row 3, column 2) at 214, 153.
    EXPECT_EQ(keys[0], QRect(0, 0, 106, 50));
    EXPECT_EQ(keys[4], QRect(107, 51, 106, 50));
    EXPECT_EQ(keys[11], QRect(214, 153, 106, 50));

    // In every case the row heights add up to the height given: 5 × 25 + 32 = 157, 5 × 26 + 31 =
    // 161, and with no rows the list is empty.
    const struct {
        int height;
        int rows;
        std::vector<int> heights;
    } columns[] = {
        {157, 6, {25, 25, 25, 25, 25, 32}}, // the last row takes what the others leave
        {161, 6, {26, 26, 26, 26, 26, 31}},
        {40, 1, {40}},
        {3, 6, {0, 0, 0, 0, 0, 3}}, // less room than gaps
        {100, 0, {}},
    };
    for (const auto& c : columns) {
        const std::vector<QRect> rows = GridCells::operationRows(QSize(150, c.height), c.rows);
        std::vector<int> heights;
        for (const QRect& row : rows) {
            EXPECT_EQ(row.width(), 150);
            heights.push_back(row.height());
        }
        EXPECT_EQ(heights, c.heights) << c.height << " / " << c.rows;
        // Each row after the first starts one first-row height plus GridCells::spacing below the
        // row before, so the steps stay even even where the last row is taller.
        for (std::size_t row = 1; row < rows.size(); ++row)
            EXPECT_EQ(rows[row].top(), rows[row - 1].top() + rows[0].height() + GridCells::spacing);
    }
}

TEST(SlotTapTest, DecisionTable)
{
    using Action = SlotTap::Action;
    // Only an amount, a template somewhere and a template in the tapped slot pay; an amount on an
    // empty slot does nothing, and every other combination opens the settings.
    const struct {
        bool anyTemplate;
        bool amountTyped;
        bool slotHasTemplate;
        Action action;
    } cases[] = {
        {true, true, true, Action::appendPayment},   {true, true, false, Action::nothing}, // the amount stays
        {true, false, true, Action::openSettings}, // even though the slot has a template
        {true, false, false, Action::openSettings},  {false, true, false, Action::openSettings}, // no templates at all
        {false, false, false, Action::openSettings},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlotTap::decide(c.anyTemplate, c.amountTyped, c.slotHasTemplate), c.action)
            << c.anyTemplate << c.amountTyped << c.slotHasTemplate;
}

// The amount text goes into the address as typed, comma or point, and an empty amount leaves the
// address without a query.
TEST(WidgetUrlsTest, TheAddressesAsTheApplicationReadsThem)
{
    const struct {
        QUrl url;
        const char* text;
    } cases[] = {
        {WidgetUrls::openApplication(QStringLiteral("12,5")), "penniweave://localhost/open?amount=12,5"},
        {WidgetUrls::openApplication(QStringLiteral("1234.05")), "penniweave://localhost/open?amount=1234.05"},
        {WidgetUrls::openApplication(QString()), "penniweave://localhost/open"},
        {WidgetUrls::settings(0), "penniweave://localhost/settings?fastOperationToOpen=0"},
        {WidgetUrls::settings(5), "penniweave://localhost/settings?fastOperationToOpen=5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.url.toString(), QString::fromLatin1(c.text));
        // The encoded bytes must equal the text as well, so no character of these addresses may
        // come out percent-encoded.
        EXPECT_EQ(c.url.toEncoded(), QByteArray(c.text)); // what the desktop is handed
    }
}

// A template as the store keeps it; only the category name varies between the templates of this
// test.
QVariantMap storedTemplate(const char* category)
{
    return {{"repository_id", 10}, {"category_id", 100},        {"currency_id", 1},
            {"comment", ""},       {"repository_name", "Cash"}, {"category_name", category}};
}

TEST(WidgetTemplatesTest, FollowTheStoreForTheSameUserAndForAnother)
{
    const QString anna = QStringLiteral("1000000000001");
    const QString boris = QStringLiteral("1000000000002");
    // Replaces the whole store: Anna is logged in and her list holds a string between two
    // templates, and Boris has one template of his own.
    AppGroupStore::shared().update([&](QVariantMap& all) {
        all = {{"loggedUserId", anna},
               {anna,
                QVariantMap{{"FastOperations", QVariantList{storedTemplate("Food"), "junk", storedTemplate("Rent")}}}},
               {boris, QVariantMap{{"FastOperations", QVariantList{storedTemplate("Fuel")}}}}};
    });

    WidgetTemplates templates;
    // A WidgetTemplates holds nothing until follow has read the store.
    EXPECT_TRUE(templates.empty());
    // follow reports true because its templates changed; with "junk" skipped, "Rent" moves up to
    // slot 1.
    EXPECT_TRUE(templates.follow(anna));
    ASSERT_NE(templates.at(1), nullptr);
    EXPECT_EQ(templates.at(1)->categoryName, "Rent"); // the invalid one is skipped
    EXPECT_EQ(templates.at(2), nullptr); // never filled with defaults
    EXPECT_EQ(templates.at(-1), nullptr);
    // A second follow over an unchanged store reports false.
    EXPECT_FALSE(templates.follow(anna)) << "nothing changed";

    // This writes into the logged-in user's dictionary, which is Anna's at this point, and
    // replaces her list with two templates.
    WidgetUserDefaults::updateUserDictionaryForKey(QVariantList{storedTemplate("Food"), storedTemplate("Taxi")},
                                                   QStringLiteral("FastOperations"));
    EXPECT_TRUE(templates.follow(anna)) << "the application changed a template";
    EXPECT_EQ(templates.at(1)->categoryName, "Taxi");

    // After the switch, Boris's single template fills slot 0 and nothing of Anna's is left in slot
    // 1.
    WidgetUserDefaults::setLoggedUserId(boris);
    EXPECT_TRUE(templates.follow(boris));
    EXPECT_EQ(templates.at(0)->categoryName, "Fuel");
    EXPECT_EQ(templates.at(1), nullptr);
}

} // namespace
