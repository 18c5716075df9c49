// What the import screens show without a store: the history row of an item in each state, the
// tab that opens a record, the offset texts, and the phone introduction's choices.
#include "platform/Localization.h"
#include "smsimport/ui/NewSmsFeatureIPhoneFlow.h"
#include "smsimport/ui/NewSmsFeatureScreen.h"
#include "smsimport/ui/SmsHistoryRow.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"
#include "smsimport/ui/TappedTextView.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Expected sum colours: in the cases below green goes with income and an accepted receipt of type
// 2, red with an expense and an accepted receipt of type 3, and black with everything else.
const QColor green(62, 153, 0);
const QColor red(200, 3, 3);

// Builds a history item whose text starts with "QR:" only for a receipt; summa and type default to
// zero, so an SMS item carries no sum of its own.
SmsHistory item(qint32 status, bool qr, double summa = 0, qint32 type = 0)
{
    SmsHistory row;
    row.smsText = qr ? QStringLiteral("QR:t=1") : QStringLiteral("paid 5");
    row.status = status;
    row.is_qr = qr;
    row.summa = summa;
    row.type = type;
    return row;
}

// Builds a record with only the signed difference and the operation type set; in the cases below
// type 3 is red, type 2 is green and type 4 is black, whatever the sign.
Record record(double difference, qint32 type)
{
    Record row;
    row.difference = difference;
    row.operationType = type;
    return row;
}

} // namespace

TEST(SmsHistoryRowTest, EachStateShowsItsTextSumAndColour)
{
    // Set first because the expected state texts come from Localized; the language is not restored
    // afterwards.
    Localization::setLanguage(QStringLiteral("ru"));
    // With a record, the row can be opened and shows the record's difference with two decimals,
    // two spaces and the currency. Without one, it shows the state text. An accepted receipt
    // (status 4) shows its own summa but cannot be opened; with an empty currency only the number
    // is shown, as in -3 giving "-3.00".
    const struct {
        const char* name;
        SmsHistory item;
        std::optional<Record> record;
        QString currency;
        QString summa;
        QColor colour;
        bool canOpen;
    } cases[] = {
        {"queued SMS", item(0, false), std::nullopt, {}, Localized("ИсторияОбработкиСМС_Вочереди"), Qt::black, false},
        {"ignored SMS", item(1, false), std::nullopt, {}, Localized("ИсторияОбработкиСМС_Игнор"), Qt::black, false},
        {"unrecognised SMS",
         item(2, false),
         std::nullopt,
         {},
         Localized("ИсторияОбработкиСМС_Нераспознано"),
         Qt::black,
         false},
        {"recognised SMS whose record was deleted",
         item(3, false),
         std::nullopt,
         {},
         Localized("ИсторияОбработкиСМС_ЗаписьУдалена"),
         Qt::black,
         false},
        {"expense", item(3, false), record(-12.5, 3), "RUB", "-12.50  RUB", red, true},
        {"income", item(4, false), record(0, 2), "RUB", "0.00  RUB", green, true},
        {"transfer", item(3, false), record(15, 4), "RUB", "15.00  RUB", Qt::black, true},
        {"queued receipt",
         item(0, true),
         std::nullopt,
         {},
         Localized("ИсторияОбработкиСМС_Вочереди"),
         Qt::black,
         false},
        {"unrecognised receipt", item(2, true, 9), std::nullopt, "RUB", Localized("ИсторияОбработкиСМС_Нераспознано"),
         Qt::black, false},
        {"accepted receipt", item(4, true, 250, 2), std::nullopt, "RUB", "250.00  RUB", green, false},
        {"accepted receipt without currency", item(4, true, -3, 3), std::nullopt, {}, "-3.00", red, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SmsHistoryRow row = SmsHistoryRow::make(c.item, c.record, c.currency);
        EXPECT_EQ(row.summa, c.summa);
        EXPECT_EQ(row.summaColor, c.colour);
        EXPECT_EQ(row.canOpen, c.canOpen);
        // The message is the raw SMS text in every state.
        EXPECT_EQ(row.message, c.item.smsText);
    }
}

TEST(SmsHistoryRowTest, TheDateShowsTheDayTheMonthAndTheWeekdayInTheInterfaceLanguage)
{
    SmsHistory monday = item(0, false);
    monday.date = QDateTime(QDate(2026, 3, 9), QTime(7, 4));
    // Saved here and restored after the loop, so the language set for each pass does not leak into
    // later tests.
    const QString language = Localization::language();
    for (const auto& [interface, expected] :
         {std::pair{"ru", "9 марта пн, 7:04"}, std::pair{"en", "9 March Mon, 7:04"}}) {
        Localization::setLanguage(QString::fromLatin1(interface));
        EXPECT_EQ(SmsHistoryRow::make(monday, std::nullopt, {}).date, QString::fromUtf8(expected)) << interface;
    }
    Localization::setLanguage(language);
}

TEST(SmsHistoryRowTest, ARecordOpensOnTheTabOfItsKind)
{
    // The tab follows the operation type alone: 3 gives 0, 2 gives 1, 4 gives 2 and 5 gives 3,
    // even for a zero or positive difference.
    EXPECT_EQ(SmsHistoryRow::financeTabFor(record(-1, 3)), 0);
    EXPECT_EQ(SmsHistoryRow::financeTabFor(record(0, 2)), 1);
    EXPECT_EQ(SmsHistoryRow::financeTabFor(record(-5, 4)), 2);
    EXPECT_EQ(SmsHistoryRow::financeTabFor(record(5, 5)), 3);
}

TEST(SmsTimezoneOffsetTest, TheOffsetTextTakesTheSignAndThePluralOfItsSize)
{
    Localization::setLanguage(QStringLiteral("ru"));
    const struct {
        qint32 hours;
        const char* text;
    } cases[] = {{1, "+1 час"},   {3, "+3 часа"},    {5, "+5 часов"},   {0, "0 часов"},
                 {-2, "-2 часа"}, {11, "+11 часов"}, {12, "+12 часов"}, {-12, "-12 часов"}};
    for (const auto& c : cases)
        EXPECT_EQ(SmsHistorySettingsViewController::timezoneOffsetToString(c.hours), QString::fromUtf8(c.text));
}

TEST(NewSmsFeatureTest, OnThePhoneNowLeadsToTheSettingsLaterToTheTabBarAndTheTextToNothing)
{
    QStringList steps;
    std::unique_ptr<ViewController> root;
    // configure takes three callbacks in order: one receives the root screen, which the unique_ptr
    // then owns, one goes to the tab bar and one goes to the SMS settings.
    NewSmsFeatureIPhoneFlow::configure({[&](ViewController* screen) { root.reset(screen); },
                                        [&] { steps << "tab bar"; }, [&] { steps << "sms settings"; }});
    auto* screen = qobject_cast<NewSmsFeatureScreen*>(root.get());
    ASSERT_NE(screen, nullptr);
    screen->resize(320, 400);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    // A tap on the first character of the text and a tap in a corner of the screen must both leave
    // the steps empty.
    QTest::mouseClick(screen->textView()->viewport(), Qt::LeftButton, {},
                      screen->textView()->characterRect(0).center());
    QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(steps.isEmpty());
    screen->laterButton()->click();
    EXPECT_EQ(steps, QStringList{"tab bar"});
    screen->nowButton()->click();
    // "Now" calls both steps, the tab bar first and then the settings, so after "later" the tab
    // bar appears twice.
    EXPECT_EQ(steps, (QStringList{"tab bar", "tab bar", "sms settings"}));
}
