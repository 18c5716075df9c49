// The operation screen's pickers through their own controls: a place, a category found by
// search under a closed group, the category tree's groups opened and closed by the keys, a
// currency and tags picked and saved with an expense; the comment's "Apply" staying put as the
// comment grows; currencies added, renamed and deleted in the currency picker with their
// change-log rows, a refused name keeping its form and a currency with records kept, and the
// keys going on from a deleted currency's place; the exchange's buying side kept through such editing; the amount
// keyboard's keys on the phone and in the tablet's popover, whose click outside goes on to the control it was aimed at;
// the calendar handing a day back only after a tap.
#include "FinanceScreenFixture.h"
#include "entry/ExpenceFinancesDS.h"
#include "entry/kit/KeyboardEditRule.h"
#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "entry/kit/ui/EditCurrencyViewController.h"
#include "entry/kit/ui/KalViewController.h"
#include "entry/kit/ui/SelectCategoryViewController.h"
#include "entry/kit/ui/SelectCurrencyViewController.h"
#include "entry/ui/TagAddictionViewController.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CalendarGrid.h"
#include "platform/ui/SearchTableView.h"
#include "store/common/StoreEvents.h"
#include "store/entities/Currency.h"
#include "support/EventLoop.h"
#include "support/KeyWalk.h"
#include "support/WindowClick.h"
#include "support/WindowOver.h"

#include <QAbstractItemModelTester>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <optional>

namespace {

class PickersTest : public FinanceScreenTest {
protected:
    void SetUp() override
    {
        FinanceScreenTest::SetUp();
        const MyObject food = EntityTable<MyObject>::byMoId(connection(), 201).value().value();
        addObject(202, "Кафе", food.objectType, food.pk);
        addObject(204, "Дом", food.objectType, std::nullopt);
        for (const auto& [moId, name] : {std::pair{501, "Обед"}, {502, "Кофе"}}) {
            Tags tag;
            tag.moId = moId;
            tag.name = QString::fromUtf8(name);
            tag.sort = moId;
            tag.family = familyPk;
            ASSERT_STORE_OK(EntityTable<Tags>::insert(connection(), tag));
        }
        // The fixture's rows stand for the service's objects under small ids; this device has
        // handed out no client id yet, so the one a screen adds sorts before them.
        sql("INSERT INTO \"ClientIdCounter\" (\"only\", \"lastId\") VALUES (1, 0)");
    }

    void addObject(qint32 moId, const char* name, RowRef type, RowRef parent)
    {
        MyObject object;
        object.moId = moId;
        object.sort = moId;
        object.name = QString::fromUtf8(name);
        object.objectType = type;
        object.parent = parent;
        ASSERT_STORE_OK(EntityTable<MyObject>::insert(connection(), object));
    }

    void focusAmount()
    {
        QFocusEvent focus(QEvent::FocusIn);
        QCoreApplication::sendEvent(control<QLineEdit>("amountField"), &focus);
    }

    void press(const QString& title)
    {
        CustomTextFieldKeyboard* keyboard = screen->amountKeyboard();
        ASSERT_NE(keyboard, nullptr);
        ASSERT_NE(keyboard->key(title), nullptr) << title.toStdString();
        keyboard->key(title)->click();
    }

    void pressKey(Qt::Key key, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(control<QLineEdit>("amountField"), &event);
    }

    static void pressGroupButton(TableView* table, int row)
    {
        const QPoint at = table->groupButtonRectForRow({0, row}).center();
        QMouseEvent down(QEvent::MouseButtonPress, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, table->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &up);
    }

    // The currency picker's editor, opened by "Add" or by a row tapped in editing mode.
    EditCurrencyViewController* currencyForm() { return picker<EditCurrencyViewController>(); }

    void applyName(const QString& name)
    {
        ASSERT_NE(currencyForm(), nullptr);
        currencyForm()->nameOfCurrency()->setText(name);
        currencyForm()->applyButton()->click();
        QCoreApplication::processEvents();
    }

    static void buttonCancel(TagAddictionViewController* tags)
    {
        tags->findChild<QPushButton*>(QStringLiteral("buttonCancel"))->click();
        QCoreApplication::processEvents();
    }

    QStringList currencyRows() { return rowsOf(picker<SelectCurrencyViewController>()->table()); }
};

TEST_F(PickersTest, ChoicesOfEveryPickerAreSavedWithTheExpense)
{
    open();
    choose(0, QStringLiteral("Карта"));

    tap(control<TableView>("paramsTable"), 1);
    auto* categories = picker<SelectCategoryViewController>();
    ASSERT_NE(categories, nullptr);
    TableView* tree = categories->searchTable()->table();
    // Each picker's list is a model of its own, consistent through every change.
    std::optional<QAbstractItemModelTester> checked;
    checked.emplace(tree->tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(rowsOf(tree), (QStringList{"Еда", "Кафе", "Дом"}));
    pressGroupButton(tree, 0);
    EXPECT_EQ(rowsOf(tree), (QStringList{"Еда", "Дом"}));
    EXPECT_EQ(defaults.value(QStringLiteral("closedCategories")).toList(), QVariantList{201});
    categories->searchTable()->searchField()->setText(QStringLiteral(" кАФ"));
    EXPECT_EQ(rowsOf(tree), QStringList{"Кафе"});
    pick(QStringLiteral("Кафе"));
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    click("currencyButton");
    pick(QStringLiteral("Euro"));

    tap(control<TableView>("paramsTable"), 2);
    auto* tags = picker<TagAddictionViewController>();
    ASSERT_NE(tags, nullptr);
    pick(QStringLiteral("Обед"));
    pick(QStringLiteral("Кофе"));
    EXPECT_EQ(tags->tagTextView()->toPlainText(), QStringLiteral("[Обед] [Кофе] "));
    tags->buttonDone()->click();
    QCoreApplication::processEvents();

    focusAmount();
    for (const char* key : {"1", "2", ".", "5"})
        press(QString::fromLatin1(key));
    press(Localized(QStringLiteral("Готово")));
    click("saveButton");

    ASSERT_EQ(records().size(), 1u);
    const Record saved = records().front();
    EXPECT_DOUBLE_EQ(saved.difference, -12.5);
    EXPECT_EQ(saved.accountId, 102);
    EXPECT_EQ(saved.objectId, 202);
    EXPECT_EQ(saved.currencyID, 302);
    EXPECT_EQ(saved.comment, QStringLiteral("[Обед] [Кофе]"));

    screen.reset(); // the closed group comes back closed, and after a synchronisation opens again
    open();
    tap(control<TableView>("paramsTable"), 1);
    tree = picker<SelectCategoryViewController>()->searchTable()->table();
    checked.emplace(tree->tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(rowsOf(tree), (QStringList{"Еда", "Дом"}));
    addObject(205, "Сад", EntityTable<MyObject>::byMoId(connection(), 201).value()->objectType, std::nullopt);
    StoreEvents::shared().announce(StoreEvents::everything);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(tree), (QStringList{"Еда", "Кафе", "Дом", "Сад"}));
}

// The category tree's groups from the keys alone, reached by Tab from the search field, as in a
// tree view: Left and Minus close the group the keys are on, Right and Plus open it, Right goes on
// into an open group and Left back to the group; the closed groups are remembered as a press of
// the group button leaves them.
TEST_F(PickersTest, TheCategoryTreesGroupsOpenAndCloseFromTheKeys)
{
    open();
    tap(control<TableView>("paramsTable"), 1);
    auto* categories = picker<SelectCategoryViewController>();
    ASSERT_NE(categories, nullptr);
    TableView* tree = categories->searchTable()->table();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tree->window()));
    categories->searchTable()->searchField()->setFocus();
    ASSERT_TRUE(tabUntil([&] { return tree->hasFocus(); }));
    tree->setCurrentIndex(tree->tableModel()->indexForRow({0, 0}));
    const QStringList open{"Еда", "Кафе", "Дом"}, closed{"Еда", "Дом"};
    const struct {
        Qt::Key key;
        QStringList rows;
        const char* current;
    } steps[] = {{Qt::Key_Left, closed, "Еда"},  {Qt::Key_Left, closed, "Еда"}, {Qt::Key_Right, open, "Еда"},
                 {Qt::Key_Minus, closed, "Еда"}, {Qt::Key_Plus, open, "Еда"},   {Qt::Key_Right, open, "Кафе"},
                 {Qt::Key_Left, open, "Еда"},    {Qt::Key_Left, closed, "Еда"}};
    for (const auto& step : steps) {
        QTest::keyClick(tree, step.key);
        EXPECT_EQ(rowsOf(tree), step.rows) << step.key;
        EXPECT_EQ(tree->currentIndex().data().toString(), QString::fromUtf8(step.current)) << step.key;
    }
    EXPECT_EQ(defaults.value(QStringLiteral("closedCategories")).toList(), QVariantList{201});
    EXPECT_EQ(picker(), categories) << "a group opened or closed chooses nothing";
}

TEST_F(PickersTest, TagEditorStartsFromTheCommentAndStopsGrowing)
{
    open();
    screen->currentStrategy()->setComment(QStringLiteral("[обед] суп"));
    tap(control<TableView>("paramsTable"), 2);
    auto* tags = picker<TagAddictionViewController>();
    ASSERT_NE(tags, nullptr);
    QPlainTextEdit* text = tags->tagTextView();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("[обед] суп "));
    const auto checked = [&](int row) {
        return tags->tableTagSelection()->tableModel()->indexForRow({0, row}).data(TableModel::AccessoryRole).toInt() ==
            int(TableCell::Accessory::Checkmark);
    };
    EXPECT_TRUE(checked(0)); // "Обед", another case
    EXPECT_FALSE(checked(1));
    pick(QStringLiteral("Обед")); // nothing in exactly that case to take out: only the mark goes
    EXPECT_EQ(text->toPlainText(), QStringLiteral("[обед] суп "));
    EXPECT_FALSE(checked(0));

    EXPECT_GE(text->height(), TagAddictionViewController::minimumTextHeight);
    text->setPlainText(QString(40, QLatin1Char('\n')));
    EXPECT_EQ(text->height(), TagAddictionViewController::maximumTextHeight);
    buttonCancel(tags);
    EXPECT_EQ(screen->currentStrategy()->form().comment, QStringLiteral("[обед] суп"));
}

// The comment editor in its tablet popover, with a person's keys and clicks: Return adds lines and
// the box grows while "Apply" stays where it was, so the click aimed at it before the typing lands
// on it and applies; a click outside the popover closes it without applying, as Escape does.
TEST_F(PickersTest, ApplyStaysWhereItWasWhileTheCommentGrows)
{
    open(ScreenPresenter::Idiom::tablet);
    const auto openTags = [&] {
        tap(control<TableView>("paramsTable"), 2);
        auto* tags = picker<TagAddictionViewController>();
        EXPECT_NE(tags, nullptr);
        EXPECT_TRUE(tags && QTest::qWaitForWindowExposed(tags->window()));
        return tags;
    };
    TagAddictionViewController* tags = openTags();
    ASSERT_NE(tags, nullptr);
    QPushButton* apply = tags->buttonDone();
    const QPoint aimed = apply->mapToGlobal(apply->rect().center());
    QPlainTextEdit* text = tags->tagTextView();
    const int oneLine = text->height();
    typeText(text, QStringLiteral("суп"));
    for (int line = 0; line < 3; ++line) {
        QTest::keyClick(text, Qt::Key_Return);
        typeText(text, QStringLiteral("хлеб"));
        QCoreApplication::processEvents();
        EXPECT_EQ(apply->mapToGlobal(apply->rect().center()), aimed) << "after line " << line + 2;
    }
    EXPECT_GT(text->height(), oneLine);
    QWidget* popover = tags->window();
    QTest::mouseClick(popover->windowHandle(), Qt::LeftButton, {}, popover->mapFromGlobal(aimed));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->currentStrategy()->form().comment, QStringLiteral("суп\nхлеб\nхлеб\nхлеб"));

    tags = openTags();
    ASSERT_NE(tags, nullptr);
    typeText(tags->tagTextView(), QStringLiteral(" и чай"));
    popover = tags->window();
    const QPoint outside = screen->mapToGlobal(QPoint(10, 10));
    ASSERT_FALSE(popover->frameGeometry().contains(outside));
    QTest::mouseClick(popover->windowHandle(), Qt::LeftButton, {}, popover->mapFromGlobal(outside));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->currentStrategy()->form().comment, QStringLiteral("суп\nхлеб\nхлеб\nхлеб"));
}

TEST_F(PickersTest, PlacePickerListsDebtPlacesLastAndFollowsSynchronisations)
{
    sql("UPDATE \"MyObject\" SET \"isForDuty\" = 1 WHERE \"moId\" = 101");
    open();
    tap(control<TableView>("paramsTable"), 0);
    TableView* places = picker()->findChild<TableView*>();
    const QAbstractItemModelTester checked(places->tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(rowsOf(places), (QStringList{"Карта", "Кошелек"}));
    EXPECT_EQ(places->tableModel()->indexForRow({0, 1}).data(Qt::ForegroundRole).value<QColor>(), QColor(84, 84, 84));

    addObject(103, "Банк", placeTypePk, std::nullopt);
    StoreEvents::shared().announce(StoreEvents::everything);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(places), (QStringList{"Карта", "Банк", "Кошелек"}));
    pick(QStringLiteral("Банк"));
    EXPECT_EQ(screen->currentStrategy()->form().repository_id, 103);
}

TEST_F(PickersTest, CurrenciesAreAddedRenamedAndDeletedWithTheirChangeLogRows)
{
    open();
    click("currencyButton");
    auto* currencies = picker<SelectCurrencyViewController>();
    ASSERT_NE(currencies, nullptr);
    const QAbstractItemModelTester checked(currencies->table()->tableModel(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    currencies->rightBarButtons().front()->trigger(); // Edit
    ASSERT_TRUE(currencies->isEditing());
    currencies->leftBarButtons().front()->trigger(); // Add
    applyName(QStringLiteral("   "));
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Введите название валюты")));
    applyName(QStringLiteral("rub"));
    ASSERT_NE(currencyForm(), nullptr); // a refused name keeps its form
    applyName(QStringLiteral(" Lira "));
    ASSERT_EQ(currencyForm(), nullptr);
    EXPECT_EQ(currencyRows(), (QStringList{"Lira", "RUB", "Euro"})); // a client id sorts first
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().back().actionId, ChangeListCD::add);

    sql("DELETE FROM \"ChangeListCD\"");
    pick(QStringLiteral("Lira"));
    ASSERT_NE(currencyForm(), nullptr);
    EXPECT_EQ(currencyForm()->nameOfCurrency()->text(), QStringLiteral("Lira"));
    applyName(QStringLiteral("Lira2"));
    EXPECT_EQ(currencyRows(), (QStringList{"Lira2", "RUB", "Euro"}));
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().back().actionId, ChangeListCD::change);

    sql("DELETE FROM \"ChangeListCD\"");
    pressDelete(picker<SelectCurrencyViewController>()->table(), 0);
    EXPECT_EQ(currencyRows(), (QStringList{"RUB", "Euro"}));
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().back().actionId, ChangeListCD::remove);
    EXPECT_EQ(screen->currentStrategy()->form().currency_id, 301); // the first one left

    insertRecord(userPk, noon);
    sql("UPDATE \"Record\" SET \"currency\" = (SELECT \"pk\" FROM \"Currency\" WHERE \"moId\" = 302)");
    pressDelete(picker<SelectCurrencyViewController>()->table(), 1);
    EXPECT_EQ(currencyRows(), (QStringList{"RUB", "Euro"}));
    EXPECT_EQ(changeLog().size(), 1u);
}

// Deleting a currency in the middle of a long list scrolled to it leaves no row current and the list where it was, and
// the keys go on from its place, not from the list's top.
TEST_F(PickersTest, AfterACurrencyIsDeletedTheKeysGoOnFromItsPlace)
{
    for (int i = 0; i < 40; ++i) {
        Currency currency;
        currency.moId = 400 + i;
        currency.name = QStringLiteral("Валюта %1").arg(i, 2, 10, QLatin1Char('0'));
        currency.course = 1.0;
        currency.family = familyPk;
        ASSERT_STORE_OK(EntityTable<Currency>::insert(connection(), currency));
    }
    open();
    click("currencyButton");
    auto* currencies = picker<SelectCurrencyViewController>();
    ASSERT_NE(currencies, nullptr);
    const int twenty = int(currencyRows().indexOf(QStringLiteral("Валюта 20")));
    EXPECT_EQ(keysAfterDeletingByKeys(*currencies->table(), {0, twenty}), "");
    EXPECT_FALSE(currencyRows().contains(QStringLiteral("Валюта 25")));
}

TEST_F(PickersTest, TheExchangesBuyingSideIsPickedForTheWholeSessionOfItsPicker)
{
    open();
    tab(3);
    const QString sold = control<QPushButton>("currencyButton")->text();
    click("buyCurrencyButton");
    ASSERT_NE(picker<SelectCurrencyViewController>(), nullptr);
    pressBarButton("editButton");
    pressBarButton("addButton");
    applyName(QStringLiteral("Lira"));
    pressDelete(picker<SelectCurrencyViewController>()->table(), 0); // the first one left goes to the buying side
    pressBarButton("editButton");
    clickRow(picker<SelectCurrencyViewController>()->table(), int(currencyRows().indexOf(QStringLiteral("Euro"))));
    EXPECT_EQ(control<QPushButton>("buyCurrencyButton")->text(), QStringLiteral("Eur"));
    EXPECT_EQ(control<QPushButton>("currencyButton")->text(), sold);
}

TEST_F(PickersTest, TabletPickerKeepsItsCancelAcrossEditing)
{
    open(ScreenPresenter::Idiom::tablet);
    click("currencyButton");
    auto* currencies = picker<SelectCurrencyViewController>();
    ASSERT_NE(currencies, nullptr);
    EXPECT_EQ(screen->presentedViewController()->modalPresentationStyle(), ViewController::PresentationStyle::Popover);
    QAction* cancel = currencies->leftBarButtons().value(0);
    ASSERT_NE(cancel, nullptr);
    currencies->setEditing(true);
    EXPECT_NE(currencies->leftBarButtons().value(0), cancel);
    currencies->setEditing(false);
    EXPECT_EQ(currencies->leftBarButtons().value(0), cancel);
    cancel->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(PickersTest, KeyboardEditsThePhoneField)
{
    open();
    QLineEdit* field = control<QLineEdit>("amountField");
    EXPECT_TRUE(field->isReadOnly());
    focusAmount();
    ASSERT_TRUE(screen->amountKeyboard()->isVisibleTo(screen.get()));
    press("1");
    press("2");
    pressKey(Qt::Key_3, QStringLiteral("3"));
    field->setCursorPosition(1);
    press("Ins");
    EXPECT_NE(screen->amountKeyboard()->key("Rep"), nullptr);
    press("7");
    EXPECT_EQ(field->text(), QStringLiteral("173"));
    pressKey(Qt::Key_Backspace);
    press("()");
    press("()");
    EXPECT_EQ(field->text(), QStringLiteral("1)")); // replaced the 3, then cycled in place
    pressKey(Qt::Key_Delete); // nothing after the caret
    press(KeyboardEditRule::deleteBackwardTitle());
    press("+");
    press("2");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("3"));
    EXPECT_FALSE(screen->amountKeyboard()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->currentStrategy()->form().sumString, QStringLiteral("3"));
}

TEST_F(PickersTest, KeyboardOpensInAPopoverOnTheTablet)
{
    open(ScreenPresenter::Idiom::tablet);
    focusAmount();
    CustomTextFieldKeyboard* keyboard = screen->amountKeyboard();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->sizeHint(), QSize(436, 196));
    press("4");
    press("*");
    press("2");
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("4*2"));
    press(Localized(QStringLiteral("Готово")));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("8"));
    QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason); // the focus the closed popover gives back
    QCoreApplication::sendEvent(control<QLineEdit>("amountField"), &back);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// The tablet's amount keyboard in its popover, with a person's clicks: one click outside it closes
// it and does what it was aimed at, the other amount field taking the typing, Save saving.
TEST_F(PickersTest, AClickOutsideTheTabletKeyboardClosesItAndDoesWhatItWasAimedAt)
{
    open(ScreenPresenter::Idiom::tablet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    const auto keyboardOn = [&](QLineEdit* field) {
        const CustomTextFieldKeyboard* keyboard = screen->amountKeyboard();
        return keyboard && keyboard->isVisible() && keyboard->field() == field;
    };
    auto* amount = control<QLineEdit>("amountField");
    clickThroughWindow(amount);
    ASSERT_TRUE(keyboardOn(amount));
    clickThroughWindow(screen->amountKeyboard()->key(QStringLiteral("7")));
    clickThroughWindow(control<QPushButton>("saveButton"));
    EXPECT_FALSE(keyboardOn(amount));
    ASSERT_EQ(records().size(), 1u) << "one click on Save saved";
    EXPECT_DOUBLE_EQ(records().front().difference, -7);

    // The exchange: from the keyboard of the sold amount straight to the bought one, at its end
    // that the popover below the sold amount leaves in sight.
    tab(3);
    auto* buy = control<QLineEdit>("buyField");
    clickThroughWindow(amount);
    ASSERT_TRUE(keyboardOn(amount));
    const QPoint buyEnd(buy->width() - 10, buy->height() / 2);
    ASSERT_FALSE(screen->amountKeyboard()->window()->frameGeometry().contains(buy->mapToGlobal(buyEnd)));
    clickThroughWindow(buy, buyEnd);
    EXPECT_TRUE(keyboardOn(buy)) << "the click on the other field opened its keyboard";
}

// A window lying over the screen (glancepad, which stays on top; another program's; another of
// the application's) takes a click on it for itself: with the keyboard up the click closes the
// keyboard and presses nothing of the screen hidden under it. On a real desktop the window is
// another program's and the clicks are the pointer's own (entry_ui_keypad_desktop).
TEST_F(PickersTest, AClickOnAWindowOverTheScreenClosesTheTabletKeyboardAndPressesNothingUnderIt)
{
    open(ScreenPresenter::Idiom::tablet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    const auto keyboardUp = [&] {
        const CustomTextFieldKeyboard* keyboard = screen->amountKeyboard();
        return keyboard && keyboard->isVisible();
    };
    auto* amount = control<QLineEdit>("amountField");
    auto* save = control<QPushButton>("saveButton");
    int pressed = 0;
    QObject::connect(save, &QPushButton::pressed, [&] { ++pressed; });
    WindowOver over(QRect(save->mapToGlobal(QPoint(0, 0)), save->size()));
    ASSERT_TRUE(over.shown());

    pointerClickAt(amount->mapToGlobal(amount->rect().center()));
    ASSERT_TRUE(waitFor("the keyboard up", keyboardUp));
    pointerClickAt(save->mapToGlobal(save->rect().center()));
    EXPECT_TRUE(waitFor("the keyboard closed", [&] { return !keyboardUp(); }));
    EXPECT_TRUE(runPostedWork());
    EXPECT_EQ(pressed, 0) << "Save, hidden under the window, was pressed";
    EXPECT_TRUE(records().empty());
}

// Focus given back to the field (a closed sheet, the window activated) opens nothing; a tap on
// the field then has to, in either layout, and once open a second tap leaves it be.
TEST_F(PickersTest, ATapOnAnAmountFieldThatKeptItsFocusOpensTheKeyboard)
{
    for (const auto idiom : {ScreenPresenter::Idiom::phone, ScreenPresenter::Idiom::tablet}) {
        SCOPED_TRACE(idiom == ScreenPresenter::Idiom::phone ? "phone" : "tablet");
        open(idiom);
        QLineEdit* field = control<QLineEdit>("amountField");
        const auto keyboardOpen = [&] {
            const CustomTextFieldKeyboard* keyboard = screen->amountKeyboard();
            return keyboard && keyboard->isVisible() && keyboard->field() == field;
        };
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(field, &back);
        ASSERT_FALSE(keyboardOpen());

        const auto tapField = [&] {
            const QPoint at = field->rect().center();
            QMouseEvent down(QEvent::MouseButtonPress, at, field->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(field, &down);
            QMouseEvent up(QEvent::MouseButtonRelease, at, field->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
            QCoreApplication::sendEvent(field, &up);
        };
        tapField();
        ASSERT_TRUE(keyboardOpen());
        const CustomTextFieldKeyboard* opened = screen->amountKeyboard();
        press("5");
        tapField();
        EXPECT_EQ(screen->amountKeyboard(), opened) << "the open keyboard stays";
        EXPECT_EQ(field->text(), QStringLiteral("5"));
    }
}

TEST_F(PickersTest, CalendarHandsADayBackOnlyAfterATap)
{
    open();
    const QDateTime before = screen->currentStrategy()->form().selectedDate;
    click("dateButton");
    auto* calendar = picker<KalViewController>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), noon.date());

    calendar->showPreviousMonth();
    EXPECT_NE(calendar->calendar()->buttonForDate(QDate(2026, 2, 28)), nullptr);
    calendar->rightBarButtons().front()->trigger(); // "Сегодня" only moves the calendar
    EXPECT_EQ(calendar->selectedDate(), noon.date());
    EXPECT_EQ(screen->currentStrategy()->form().selectedDate, before);
    ASSERT_EQ(picker<KalViewController>(), calendar);

    calendar->calendar()->buttonForDate(QDate(2026, 3, 29))->click(); // clocks go forward that night
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->currentStrategy()->form().selectedDate, QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
    EXPECT_EQ(picker<KalViewController>(), nullptr);

    click("dateButton"); // across the month end
    calendar = picker<KalViewController>();
    calendar->showFollowingMonth();
    calendar->calendar()->buttonForDate(QDate(2026, 4, 1))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->currentStrategy()->form().selectedDate, QDateTime(QDate(2026, 4, 1), QTime(12, 0)));
    EXPECT_EQ(control<QPushButton>("dateButton")->text().isEmpty(), false);
}

} // namespace
