#pragma once
// The balance options: balances in their own currencies or recalculated into one currency of the
// family. A tap on the closed list opens it; a tap on a row of the open list hands the screen
// back to its opener (`setHide`) and then stores the choice, which announces itself with
// "BalanceOptionsViewControllerNotificationName".
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "reports/BalanceOptionsList.h"

#include <functional>

class TableView;

class BalanceOptionsViewController final : public ViewController, public TableDataSource, public TableDelegate {
    Q_OBJECT
public:
    BalanceOptionsViewController(const QString& identString, std::vector<Currency> currencies,
                                 QWidget* parent = nullptr);

    // The opener's `balanceOptionsViewHide:`: takes this screen away.
    void setHide(std::function<void()> hide) { hide_ = std::move(hide); }
    TableView* tableView() const { return tableView_; }

    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString titleForHeaderInSection(int section) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

private:
    BalanceOptionsList list_;
    TableView* tableView_;
    std::function<void()> hide_;
};
