#pragma once
// The operation screen on the entry store (plus the source "Зарплата"), shown under the
// offscreen platform, with helpers that work its controls as a user does: typing, clicking,
// switching tabs, tapping rows of its tables and of the picker it has open, and answering alerts.
#include "EntryStoreFixture.h"
#include "entry/kit/ui/SelectRepositoryForLendViewController.h"
#include "entry/ui/FinanceViewController.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "support/KeyWalk.h"
#include "support/TableRows.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

class FinanceScreenTest : public EntryStoreFixture {
protected:
    void SetUp() override
    {
        EntryStoreFixture::SetUp();
        ObjectType sources{0, ObjectType::source, QStringLiteral("source"), familyPk};
        ASSERT_STORE_OK(EntityTable<ObjectType>::insert(connection(), sources));
        sourceTypePk = sources.pk;
        MyObject salary;
        salary.moId = 401;
        salary.name = QStringLiteral("Зарплата");
        salary.objectType = sources.pk;
        ASSERT_STORE_OK(EntityTable<MyObject>::insert(connection(), salary));
    }

    void TearDown() override
    {
        screen.reset();
        EntryStoreFixture::TearDown();
    }

    void open(ScreenPresenter::Idiom idiom = ScreenPresenter::Idiom::phone)
    {
        screen = std::make_unique<FinanceViewController>(context(), idiom);
        screen->resize(idiom == ScreenPresenter::Idiom::phone ? QSize(375, 667) : QSize(1024, 768));
        screen->show();
    }

    template <class W> W* control(const char* name) const
    {
        W* found = screen->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void type(const char* amount) { control<QLineEdit>("amountField")->setText(QString::fromUtf8(amount)); }
    // A click, and what the loop then delivers (the store's events) before the next input.
    void click(const char* name)
    {
        control<QPushButton>(name)->click();
        QCoreApplication::processEvents();
    }
    void tab(int index)
    {
        static_cast<QAbstractButton*>(control<CustomSegmentedControl>("tabs")->buttonAt(index))->click();
    }

    static void tap(TableView* table, int row) { emit table->clicked(table->tableModel()->indexForRow({0, row})); }

    // The screen on top of what the operation screen presents (a picker, or what it pushed).
    template <class P = ViewController> P* picker() const
    {
        auto* holder = qobject_cast<NavigationController*>(screen->presentedViewController());
        return holder ? qobject_cast<P*>(holder->topViewController()) : nullptr;
    }

    // Taps the row named `name` of the open picker's list.
    void pick(const QString& name)
    {
        ASSERT_NE(picker(), nullptr);
        TableView* table = picker()->findChild<TableView*>();
        ASSERT_NE(table, nullptr);
        const qsizetype row = rowsOf(table).indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        tap(table, int(row));
        QCoreApplication::processEvents();
    }

    // Clicks row `row` of `table` with the mouse.
    static void clickRow(TableView* table, int row)
    {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, row}).center());
        QCoreApplication::processEvents();
    }

    // Clicks the button of the open picker's bar that carries the action named `name`.
    void pressBarButton(const char* name)
    {
        ASSERT_NE(picker(), nullptr);
        NavigationBar* bar = picker()->navigationController()->navigationBar();
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(name)) {
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                return;
            }
        }
        FAIL() << "no bar button " << name;
    }

    // Presses the loan picker's "New lend" button where it is painted.
    void pressNewLend()
    {
        auto* loans = picker<SelectRepositoryForLendViewController>();
        ASSERT_NE(loans, nullptr);
        QTest::mouseClick(loans->table()->viewport(), Qt::LeftButton, {}, loans->newLendButtonRect().center());
        QCoreApplication::processEvents();
    }

    // Opens the category (or source) picker and presses its loan switch.
    void askForLoan()
    {
        clickRow(control<TableView>("paramsTable"), 1);
        pressBarButton("loanBarButton");
    }

    // Opens parameter row `row` and picks the entry named `name` in the picker it shows.
    void choose(int row, const QString& name)
    {
        tap(control<TableView>("paramsTable"), row);
        pick(name);
    }

    // Delete on the row, and Return on the menu it offers.
    void pressDelete(TableView* table, int row) { EXPECT_TRUE(deleteByKeys(*table, {0, row})) << "a row menu came"; }
    void pressDelete(int row) { pressDelete(control<TableView>("historyTable"), row); }

    QString historyText(int row) { return rowsOf(control<TableView>("historyTable")).value(row); }
    QString historyDetail(int row)
    {
        TableView* history = control<TableView>("historyTable");
        return history->tableModel()->indexForRow({0, row}).data(TableModel::DetailTextRole).toString();
    }
    int historyRows() { return int(rowsOf(control<TableView>("historyTable")).size()); }

    // Presses `button` on the last alert shown.
    void answer(const QString& button)
    {
        QCoreApplication::processEvents();
        ASSERT_FALSE(alerts.all().empty());
        alerts.press(alerts.all().back(), button);
        QCoreApplication::processEvents();
    }

    qint64 sourceTypePk = 0;
    std::unique_ptr<FinanceViewController> screen;
};
