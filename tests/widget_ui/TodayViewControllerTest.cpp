// The widget's screen with the real controls under the offscreen platform: the logged-in user's
// six templates, what a template tap does with and without an amount, the addresses it opens,
// a payment reported as done only when the shared store took it, the templates following the
// logged-in user, the compact and please-login looks, the amount field's delegate asked and told
// key by key, and shared-store files it cannot use.
#include "widget/ui/TodayViewController.h"
#include "entry/sharedstore/FastOperationDTOs.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "fakes/DesktopUrlRecorder.h"
#include "platform/AppGroupStore.h"
#include "platform/Localization.h"
#include "platform/PropertyListFile.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/PaintedTexts.h"
#include "support/ReplacedFile.h"
#include "widget/NumberPadKeys.h"
#include "widget/ui/CompactView.h"
#include "widget/ui/LEAmountInputTextField.h"
#include "widget/ui/LEAmountInputTextFieldDelegate.h"
#include "widget/ui/LEAmountInputView.h"
#include "widget/ui/LENumberPad.h"
#include "widget/ui/OperationsCollectionViewCell.h"
#include "widget/ui/OperationsView.h"
#include "widget/ui/PleaseLoginView.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// User ids; each one is also the key of that user's dictionary in the shared store's top map.
const QString anna = QStringLiteral("1000000000001");
const QString boris = QStringLiteral("1000000000002");
// The Russian title of a slot without a template; tests that set a language compare against
// Localized(noCategory) instead.
const QString noCategory = QStringLiteral("Категория не указана");

// A 21 × 21 solid red PNG, the size the icon geometry check expects.
QByteArray pngIcon()
{
    QImage image(21, 21, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// The repository_icon key is present only when an icon is given, so a template without an icon
// lacks the key entirely.
QVariantMap storedTemplate(int category, const QString& name, const QByteArray& icon = {})
{
    QVariantMap stored{{"repository_id", 10}, {"category_id", category},   {"currency_id", 1},
                       {"comment", "c"},      {"repository_name", "Cash"}, {"category_name", name}};
    if (!icon.isEmpty())
        stored.insert("repository_icon", icon);
    return stored;
}

// Category ids run from 100 by slot and names from prefix plus slot, and only slot 0 gets an icon;
// the payment checks rely on category_id being 100 plus the slot.
QVariantList templates(int count, const QString& prefix = QStringLiteral("Cat"))
{
    QVariantList list;
    for (int slot = 0; slot < count; ++slot)
        list.append(storedTemplate(100 + slot, prefix + QString::number(slot), slot == 0 ? pngIcon() : QByteArray()));
    return list;
}

class TodayViewControllerTest : public testing::Test {
protected:
    // The Russian locale makes "," the decimal separator the expected texts use, and each test
    // starts with Anna logged in with six templates.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QFile::remove(AppGroupStore::sharedPath()); // whatever an earlier run left
        store({{"loggedUserId", anna}, {anna, QVariantMap{{"FastOperations", templates(6)}}}});
    }
    // Puts the default locale back so tests outside this fixture do not inherit the Russian one.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Replaces the store's whole content with the given map rather than merging into it.
    static void store(const QVariantMap& all)
    {
        ASSERT_TRUE(AppGroupStore::shared().update([&](QVariantMap& stored) { stored = all; }));
    }

    // Each call builds a new controller and destroys the previous one, so a looping test sees the
    // store as it is now; 320 × 274 is the expanded preferred size.
    TodayViewController& show()
    {
        controller = std::make_unique<TodayViewController>();
        controller->resize(320, 274);
        controller->show();
        return *controller;
    }

    // Keys: digits and "," (the separator key), pressed on the pad.
    void type(const QString& keys)
    {
        // indexForKey is dereferenced unchecked, so only digits and "," may be typed here.
        for (const QChar key : keys)
            pad()->button(*NumberPadKeys::indexForKey(0, QString(key), {}))->click();
    }

    LEAmountInputTextField* field() const { return controller->amountInputView()->textField(); }
    LENumberPad* pad() const { return controller->amountInputView()->numberPad(); }
    // Clicks the cell button of the given slot, which is how a template tap reaches the
    // controller.
    void tap(int slot) { controller->operationsView()->cell(slot)->click(); }

    // One title per row of the operations view, in row order.
    QStringList titles() const
    {
        QStringList shown;
        for (int row = 0; row < controller->operationsView()->numberOfRows(); ++row)
            shown.append(controller->operationsView()->cell(row)->title());
        return shown;
    }

    // Reads the file straight from disk, so this shows only what was actually written; a missing
    // or unloadable file gives an empty list.
    static QVariantList payments(const QString& user)
    {
        return PropertyListFile::load(AppGroupStore::sharedPath())
            .value_or(QVariantMap())
            .value(user)
            .toMap()
            .value("payments")
            .toList();
    }

    // Destroyed and rebuilt by show().
    std::unique_ptr<TodayViewController> controller;
    DesktopUrlRecorder desktop;
    std::vector<QUrl>& opened = desktop.received;
    // opened and openSucceeds are references into the recorder, declared after it so it is built
    // first: clearing opened clears what it received, and openSucceeds decides whether the next
    // open succeeds.
    bool& openSucceeds = desktop.opens;
};

TEST_F(TodayViewControllerTest, ShowsTheLoggedInUsersSixTemplates)
{
    show();
    EXPECT_TRUE(controller->mainView()->isVisible());
    EXPECT_FALSE(controller->pleaseLoginView()->isVisible());
    EXPECT_FALSE(controller->compactView()->isVisible());
    // Titles appear in the order the templates are stored.
    EXPECT_EQ(titles(), (QStringList{"Cat0", "Cat1", "Cat2", "Cat3", "Cat4", "Cat5"}));
    EXPECT_EQ(controller->openAppButton()->text(), "Открыть приложение");
    EXPECT_EQ(field()->placeholderText(), "0");

    // The place icon 4 pixels from the left edge, vertically centred; none without one.
    OperationsCollectionViewCell* withIcon = controller->operationsView()->cell(0);
    const QLabel* icon = withIcon->findChild<QLabel*>();
    ASSERT_TRUE(icon && icon->isVisible());
    // Vertically centred means (cell height − 21) / 2 from the top.
    EXPECT_EQ(icon->geometry(), QRect(4, (withIcon->height() - 21) / 2, 21, 21));
    // A cell without an icon still has the label, only hidden; and since QRect::bottom() is the
    // last pixel row inside, the next cell starting at bottom() + 2 leaves exactly one blank row.
    EXPECT_FALSE(controller->operationsView()->cell(1)->findChild<QLabel*>()->isVisible());
    // The rows share the view's height, 1 pixel apart.
    EXPECT_EQ(controller->operationsView()->cell(1)->y(),
              controller->operationsView()->cell(0)->geometry().bottom() + 2);
}

// A long title fills the lines its button holds before it is shortened: a word wider than a line goes on onto the next
// rather than the title being cut after its first letters. The lines painted within the button's text room are the
// title's first letters, the last shortened with "…". At glancepad's width and a wider one, with the place icon and
// without, in both languages. The whole title stays the button's title and its tooltip.
TEST_F(TodayViewControllerTest, ALongTitleFillsTheLinesOfItsButtonBeforeItIsShortened)
{
    // Each title is expected to be shortened at the preferred width and shown whole at 900.
    const struct {
        const char* language;
        const char* title;
        int width;
        bool shortened;
    } cases[] = {{"ru", "Коммунальные платежи за квартиру на Садовой", TodayViewController::preferredWidth, true},
                 {"ru", "Коммунальные платежи за квартиру на Садовой", 900, false},
                 {"en", "Telecommunications and the internet at home", TodayViewController::preferredWidth, true},
                 {"en", "Telecommunications and the internet at home", 900, false}};
    // Dropping the ellipsis and all whitespace lets the painted lines be compared with the title
    // wherever the lines were broken.
    const auto squeezed = [](QString text) {
        text.remove(QChar(0x2026));
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        return text.toStdString();
    };
    for (const auto& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(title).arg(c.width).toStdString());
        // Both slots carry the same title, slot 0 with the icon, so the two text rooms can be
        // compared.
        store({{"loggedUserId", anna},
               {"language", c.language},
               {anna,
                QVariantMap{{"FastOperations",
                             QVariantList{storedTemplate(100, title, pngIcon()), storedTemplate(101, title)}}}}});
        show();
        // The width is set after show() so each case is laid out at its own width.
        controller->resize(c.width, TodayViewController::expandedHeight);
        for (int slot : {0, 1}) {
            SCOPED_TRACE(slot == 0 ? "with the place icon" : "without an icon");
            OperationsCollectionViewCell* cell = controller->operationsView()->cell(slot);
            // The text room starts further right when the place icon takes the left edge.
            const int left =
                slot == 0 ? OperationsCollectionViewCell::titleLeftWithIcon : OperationsCollectionViewCell::titleLeft;
            // The text room is the cell's full height and its width less both margins.
            const QRect room(left, 0, cell->width() - left - OperationsCollectionViewCell::titleRight, cell->height());
            const QStringList lines = PaintedTexts::of(*cell, room);
            const QString shown = lines.join('\n');
            // Integer division: only whole line spacings count, so a part-line left at the bottom
            // does not.
            const qsizetype held = cell->height() / cell->fontMetrics().lineSpacing();
            ASSERT_GE(held, 2) << "a button of glancepad holds two lines";
            EXPECT_LE(lines.size(), held) << shown.toStdString();
            // The shown text with whitespace removed must be a prefix of the title with whitespace
            // removed, so nothing was skipped or reordered.
            EXPECT_EQ(squeezed(title).substr(0, squeezed(shown).size()), squeezed(shown))
                << "the title's first letters";
            if (c.shortened) {
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
                // Shortened only after every line the button holds is used.
                EXPECT_EQ(lines.size(), held)
                    << "the lines it holds filled before it is shortened: " << shown.toStdString();
            } else {
                EXPECT_EQ(squeezed(shown), squeezed(title)) << "whole";
            }
            // Shortening changes only what is painted; the title and the tooltip stay whole.
            EXPECT_EQ(cell->title(), title);
            EXPECT_EQ(cell->toolTip(), title);
        }
    }
}

// Before any template is set every button says so, whole: its lines, as many as the button
// holds, make the title, and each stays within the button's text room.
TEST_F(TodayViewControllerTest, BeforeAnyTemplateIsSetEachButtonSaysSoWholeInEitherLanguage)
{
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        // The user is logged in, but the dictionary has no FastOperations at all.
        store({{"loggedUserId", anna}, {"language", language}, {anna, QVariantMap()}});
        show();
        const QString title = Localized(noCategory);
        // Six rows are shown even without a single template.
        ASSERT_EQ(controller->operationsView()->numberOfRows(), 6);
        for (int slot = 0; slot < 6; ++slot) {
            const OperationsCollectionViewCell* cell = controller->operationsView()->cell(slot);
            // The text carries explicit line breaks; joined with spaces it must give the title
            // back, so breaks fall only where the title had spaces.
            const QStringList lines = cell->text().split('\n');
            EXPECT_EQ(lines.join(' ').toStdString(), title.toStdString()) << slot;
            const QFontMetrics metrics = cell->fontMetrics();
            for (const QString& line : lines) {
                // No icon here, so the room is the width less titleLeft and titleRight.
                EXPECT_LE(metrics.horizontalAdvance(line),
                          cell->width() - OperationsCollectionViewCell::titleLeft -
                              OperationsCollectionViewCell::titleRight)
                    << line.toStdString();
            }
            // All lines together must fit inside the button's height.
            EXPECT_LE(lines.size() * metrics.lineSpacing(), cell->height()) << cell->text().toStdString();
        }
    }
}

TEST_F(TodayViewControllerTest, WhatATemplateTapDoes)
{
    // amountLeft is what the field shows after the tap: emptied by a payment, kept otherwise, even
    // as "0,00".
    const struct {
        const char* name;
        int storedTemplates;
        const char* keys;
        int slot;
        const char* url; // nullptr: none opened
        double paid; // 0: no payment
        const char* amountLeft;
    } cases[] = {
        {"an amount pays with the slot's template", 6, "12,5", 2, nullptr, 12.5, ""},
        {"no amount opens the slot's settings", 6, "", 3, "penniweave://localhost/settings?fastOperationToOpen=3", 0,
         ""},
        {"separator and zeros are no amount", 6, ",00", 1, "penniweave://localhost/settings?fastOperationToOpen=1", 0,
         "0,00"},
        {"a slot without a template does nothing", 2, "7", 4, nullptr, 0, "7"},
        {"no templates at all open the settings", 0, "7", 0, "penniweave://localhost/settings?fastOperationToOpen=0", 0,
         "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the store and show() rebuilds the controller, so no case sees the one
        // before it.
        store({{"loggedUserId", anna}, {anna, QVariantMap{{"FastOperations", templates(c.storedTemplates)}}}});
        // Cleared so the size check counts only this case's opens.
        opened.clear();
        show();
        type(QString::fromLatin1(c.keys));
        tap(c.slot);

        ASSERT_EQ(opened.size(), c.url ? 1u : 0u);
        // fromLatin1 of a null pointer gives an empty string, which compares equal to QString()
        // when nothing was opened.
        EXPECT_EQ(opened.empty() ? QString() : opened.front().toString(), QString::fromLatin1(c.url));
        const QVariantList paid = payments(anna);
        // One payment is expected only where the case pays.
        ASSERT_EQ(paid.size(), c.paid > 0 ? 1 : 0);
        if (c.paid > 0) {
            const QVariantMap payment = paid.front().toMap();
            EXPECT_EQ(payment.value("amount").toDouble(), c.paid);
            // templates() numbers categories from 100, so a tap on slot 2 pays into category 102.
            EXPECT_EQ(payment.value("category_id").toInt(), 100 + c.slot);
            EXPECT_EQ(payment.value("repository_id").toInt(), 10);
            EXPECT_EQ(payment.value("comment").toString(), "c");
            // The payment's date must lie within ten minutes of now.
            EXPECT_LE(qAbs(payment.value("date").toDateTime().secsTo(QDateTime::currentDateTime())), 600);
            EXPECT_EQ(controller->openAppButton()->text(), "Операция выполнена");
        }
        // After "12,5" is paid the field is empty; in every other case it keeps what was typed.
        EXPECT_EQ(field()->text(), QString::fromUtf8(c.amountLeft));
    }
}

TEST_F(TodayViewControllerTest, TheSettingsAddressGoesToTheDesktop)
{
    // show() returns the controller, so the tap is chained on; there is no amount, so slot 4's
    // settings open.
    show().operationsView()->cell(4)->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().toString(), "penniweave://localhost/settings?fastOperationToOpen=4");
}

TEST_F(TodayViewControllerTest, APaymentIsReportedDoneOnlyWhenTheSharedStoreTookIt)
{
    show();
    type("40");
    {
        // While this object lives, the tap's write to the shared store is expected to fail: no
        // payment, the amount kept and the button's text unchanged.
        FileSizeLimit full(16);
        tap(0);
    }
    EXPECT_TRUE(payments(anna).isEmpty());
    EXPECT_EQ(field()->text(), "40");
    EXPECT_EQ(controller->openAppButton()->text(), "Открыть приложение");

    // The object's scope has ended by now.
    tap(0); // the same amount once the store takes it
    EXPECT_EQ(payments(anna).size(), 1);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(controller->openAppButton()->text(), "Операция выполнена");
    // The done text is expected to return to the usual title by itself later, so the check waits
    // for it rather than reading it at once.
    EXPECT_TRUE(waitUntil([&] { return controller->openAppButton()->text() == "Открыть приложение"; }));
}

TEST_F(TodayViewControllerTest, TheOpenAppButtonCarriesTheTypedAmount)
{
    show();
    type("12,5");
    controller->openAppButton()->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back().toString(), "penniweave://localhost/open?amount=12,5");
    // A successful open takes the amount with it.
    EXPECT_TRUE(field()->text().isEmpty()); // opened: the amount went with it

    // From here on, every open fails until the flag is set again.
    openSucceeds = false;
    type("3");
    controller->openAppButton()->click();
    EXPECT_EQ(opened.back().toString(), "penniweave://localhost/open?amount=3");
    EXPECT_EQ(field()->text(), "3"); // not opened: the amount stays
    EXPECT_EQ(controller->openAppButton()->text(), "Приложение не открылось") << "and the widget says so";

    // With the field cleared, the please-login button's address carries no amount.
    field()->clearAmount();
    controller->pleaseLoginView()->button()->click();
    EXPECT_EQ(opened.back().toString(), "penniweave://localhost/open");
}

// Whichever look it was asked from, the widget says why the application did not open, until a
// link opens.
TEST_F(TodayViewControllerTest, ADidNotOpenSaysWhyInEveryLook)
{
    // The reason shown in every look when no program opens the widget's links.
    const QString why = QStringLiteral("Нет программы, которая открывает ссылки penniweave://");
    show();
    openSucceeds = false;
    EXPECT_FALSE(controller->notOpenedReason()->isVisible());
    controller->openAppButton()->click();
    EXPECT_TRUE(controller->notOpenedReason()->isVisible());
    EXPECT_EQ(controller->notOpenedReason()->text(), why);

    openSucceeds = true;
    // One successful open is enough to hide the reason.
    tap(2); // no amount: the template's settings, which open
    EXPECT_FALSE(controller->notOpenedReason()->isVisible());

    openSucceeds = false;
    // The compact look has its own button, and it reports the same failure.
    controller->widgetActiveDisplayModeDidChange(TodayViewController::DisplayMode::compact, {320, 110});
    controller->compactView()->button()->click();
    EXPECT_TRUE(controller->notOpenedReason()->isVisible()) << "in the compact look";
    EXPECT_EQ(controller->notOpenedReason()->text(), why);

    // Emptying the store logs everyone out; the widget sees this only once it is switched back to
    // expanded and asked to update.
    store({}); // nobody logged in
    controller->widgetActiveDisplayModeDidChange(TodayViewController::DisplayMode::expanded, {320, 274});
    controller->performWidgetUpdate();
    controller->pleaseLoginView()->button()->click();
    EXPECT_TRUE(controller->notOpenedReason()->isVisible()) << "in the please-login look";
    EXPECT_TRUE(controller->pleaseLoginView()->isVisible());
}

TEST_F(TodayViewControllerTest, KeyboardKeysTypeLikeThePad)
{
    show();
    // In the Russian locale the "." typed on the keyboard becomes the ",", and the field adds
    // group separators as it goes.
    QTest::keyClicks(field(), QStringLiteral("1234.5"));
    EXPECT_EQ(field()->text(), QStringLiteral("1") + QLocale().groupSeparator() + QStringLiteral("234,5"));
    EXPECT_EQ(field()->amount(), 1234.5);
    // The raw text keeps the locale's decimal separator but drops the group separators.
    EXPECT_EQ(field()->unifiedAmountText(), "1234,5");
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_FALSE(field()->amount().has_value());
}

// What the amount field asks and tells its delegate, key by key pressed on the pad.
class AmountWatcher final : public LEAmountInputTextFieldDelegate {
public:
    // Records the current amount, before the key takes effect, and lets the change happen unless
    // frozen.
    bool shouldChangeAmount(LEAmountInputTextField&, std::optional<double> amount) override
    {
        asked.push_back(amount);
        return !frozen;
    }
    // Records the amount after each change that happened.
    void didChangeAmount(LEAmountInputTextField&, std::optional<double> amount) override { told.push_back(amount); }

    bool frozen = false;
    std::vector<std::optional<double>> asked;
    std::vector<std::optional<double>> told;
};

// The delegate is asked with the amount before each key and told the amount after each key that
// changed it: "0" is asked with nothing and changes nothing, "1" is asked with nothing and told 1,
// "2" is asked with 1 and told 12.
TEST_F(TodayViewControllerTest, TheAmountFieldsDelegateIsAskedBeforeEachKeyAndToldOfEachChange)
{
    show();
    AmountWatcher watcher;
    field()->setDelegate(&watcher);
    const auto click = [&](QChar key) {
        const int index =
            key == QLatin1Char('C') ? NumberPadKeys::clearKey : *NumberPadKeys::indexForKey(0, QString(key), {});
        QTest::mouseClick(pad()->button(index), Qt::LeftButton);
    };
    click('0'); // a leading 0 changes nothing: asked, not told
    click('1');
    click('2');
    using Amounts = std::vector<std::optional<double>>;
    EXPECT_EQ(watcher.asked, (Amounts{std::nullopt, std::nullopt, 1.0}));
    EXPECT_EQ(watcher.told, (Amounts{1.0, 12.0}));

    watcher.frozen = true; // a delegate that says no freezes the field
    // Asked with 12, refused, so the text stays and nothing is told.
    click('3');
    EXPECT_EQ(field()->text(), "12");
    EXPECT_EQ(watcher.told.size(), 2u);

    watcher.frozen = false; // clear tells once; clearing what is empty changes nothing
    // The first clear is asked with 12 and told nothing left; the second is asked with nothing and
    // changes nothing, giving six asks in all.
    click('C');
    click('C');
    EXPECT_EQ(watcher.asked.size(), 6u);
    EXPECT_EQ(watcher.told, (Amounts{1.0, 12.0, std::nullopt}));
    EXPECT_TRUE(field()->text().isEmpty());
    // The watcher dies at the end of the test while the field lives on in the fixture, so the
    // field must stop pointing at it.
    field()->setDelegate(nullptr);
}

TEST_F(TodayViewControllerTest, TheTemplatesFollowTheLoggedInUserAndTheirChanges)
{
    show();
    // Boris logs in behind the widget's back, while it still shows Anna's templates.
    AppGroupStore::shared().update([](QVariantMap& all) {
        all.insert("loggedUserId", boris);
        all.insert(boris, QVariantMap{{"FastOperations", templates(6, "Boris")}});
    });
    type("5");
    tap(0); // still showing Anna's templates: no payment for anyone, the widget catches up
    EXPECT_TRUE(payments(anna).isEmpty());
    EXPECT_TRUE(payments(boris).isEmpty());
    // The refused tap made the widget read the store again, and the typed amount is kept.
    EXPECT_EQ(titles().front(), "Boris0");
    EXPECT_EQ(field()->text(), "5");

    // With the templates now current, the same tap pays into Boris's first template.
    tap(0);
    ASSERT_EQ(payments(boris).size(), 1);
    EXPECT_EQ(payments(boris).front().toMap().value("category_id").toInt(), 100);

    // The same user, the templates changed by the application: the same catching up first.
    WidgetUserDefaults::updateUserDictionaryForKey(QVariantList{storedTemplate(200, "Такси")}, "FastOperations");
    // The field was emptied by the payment, so it holds just "7".
    type("7");
    tap(0);
    // The first tap after the change only catches up; the second one pays with the new template.
    EXPECT_EQ(payments(boris).size(), 1) << "no payment with the template that is gone";
    EXPECT_EQ(titles().front(), "Такси");
    tap(0);
    ASSERT_EQ(payments(boris).size(), 2);
    EXPECT_EQ(payments(boris).back().toMap().value("category_id").toInt(), 200);

    // Once nobody is logged in and the widget updates, only the please-login look is left.
    WidgetUserDefaults::setLoggedUserId(QString());
    controller->performWidgetUpdate();
    EXPECT_TRUE(controller->pleaseLoginView()->isVisible());
    EXPECT_FALSE(controller->mainView()->isVisible());
}

TEST_F(TodayViewControllerTest, CompactAndPleaseLoginLooks)
{
    using Mode = TodayViewController::DisplayMode;
    const struct {
        bool logged;
        Mode mode;
        bool main;
        bool pleaseLogin;
        bool compact;
        const char* compactText;
        QSize preferred;
    } cases[] = {
        {true, Mode::expanded, true, false, false, "Нажмите «Показать большой виджет»", {320, 274}},
        {true, Mode::compact, false, false, true, "Нажмите «Показать большой виджет»", {320, 110}},
        {false, Mode::expanded, false, true, false, "Введите свой логин пароль в приложении", {320, 274}},
        {false, Mode::compact, false, false, true, "Введите свой логин пароль в приложении", {320, 110}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logged << int(c.mode));
        // Only the logged-in user changes; the rest of the store stays as SetUp wrote it.
        WidgetUserDefaults::setLoggedUserId(c.logged ? anna : QString());
        show();
        // Expanded mode is offered 320 × 400, yet the preferred size stays 320 × 274, so it does
        // not grow with the room given.
        controller->widgetActiveDisplayModeDidChange(c.mode,
                                                     c.mode == Mode::expanded ? QSize(320, 400) : QSize(320, 110));
        EXPECT_EQ(controller->mainView()->isVisible(), c.main);
        EXPECT_EQ(controller->pleaseLoginView()->isVisible(), c.pleaseLogin);
        EXPECT_EQ(controller->compactView()->isVisible(), c.compact);
        // The compact label's text depends only on login and is set even while the compact look is
        // hidden.
        EXPECT_EQ(controller->compactView()->label()->text(), QString::fromUtf8(c.compactText));
        EXPECT_EQ(controller->preferredContentSize(), c.preferred);
    }
}

TEST_F(TodayViewControllerTest, ASharedStoreItCannotUseIsLeftAsItIs)
{
    const QString path = AppGroupStore::sharedPath();
    const struct {
        const char* name;
        QByteArray content; // null: a folder stands where the file should be
        bool logged;
    } cases[] = {
        {"empty", QByteArray(""), false},
        {"truncated", QByteArray(R"({"loggedUserId":"1000000000001","1000000000001":{"FastOp)"), false},
        {"not JSON", QByteArray("payments: none"), false},
        {"an array", QByteArray("[1,2,3]"), false},
        {"unreadable", QByteArray(), false},
        {"of another shape", QByteArray(R"({"loggedUserId":"1000000000001","1000000000001":{"FastOperations":7}})"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the given bytes at the store's path, or a folder there for the null case.
        ASSERT_TRUE(replaceFileContent(path, c.content));
        opened.clear();
        show();
        // Only the last case parses into a logged-in user; FastOperations there is a number, not a
        // list, so no templates come of it.
        EXPECT_EQ(controller->mainView()->isVisible(), c.logged);
        EXPECT_EQ(controller->pleaseLoginView()->isVisible(), !c.logged);
        // Whatever the content, all six slots show the no-template title.
        EXPECT_EQ(titles(), QStringList(6, noCategory));
        type("9");
        tap(0); // no templates: the settings are asked for, nothing is written
        // The settings address goes out only from the logged-in look.
        EXPECT_EQ(opened.size(), c.logged ? 1u : 0u);
        // The file must still hold exactly the bytes it started with.
        if (!c.content.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.content);
        }
    }
    // Removes the folder left by the unreadable case, which QFile::remove in SetUp would not.
    QDir(path).removeRecursively();
}

} // namespace
