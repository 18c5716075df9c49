#pragma once
// The balance screen: the list of places by currency that its model (BalanceModel) reads,
// recounts and collapses, and the balance options. From its first appearance on, the list follows
// the balances and places, hidden too; it is read again at every appearance and after the
// options change. A tap on a header row opens or closes it.
//
// Everything here runs on the main thread.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "reports/ui/BalanceModel.h"

#include <QPointer>

#include <functional>
#include <vector>

class BalanceOptionsViewController;
class SyncBase;
class TableView;

class BalanceRootViewController final : public ViewController, public TableDelegate {
    Q_OBJECT
public:
    using Stores = BalanceModel::Stores;

    BalanceRootViewController(SyncBase& engine, Stores stores, QWidget* parent = nullptr);
    ~BalanceRootViewController() override;

    // What runs after every load (the application imports the widget's payments).
    void setAfterLoad(std::function<void()> afterLoad) { afterLoad_ = std::move(afterLoad); }

    // The user now logged in: that user's collapsed rows and target currency, the list emptied
    // until the next load. A phone's tabs are made before anyone logs in and serve every user.
    void changeUser();
    // True when nothing was started (the view is not loaded, or a refresh is under way).
    bool refreshBalance();
    bool isBalanceRecounting() const { return model_->isBalanceRecounting(); }

    const std::vector<BalanceRow>& arrayBalances() const { return model_->arrayBalances(); }
    TableView* tableBalance() const { return tableBalance_; }
    // Opens or closes the row shown at that table row (its header's button).
    void cellButtonClick(int tableRow);
    // Pushed on the screen's stack; without one, a popover at `anchor`.
    void showBalanceOptions(QWidget* anchor = nullptr);
    // The options screen while it is open.
    BalanceOptionsViewController* balanceOptions() const;

    void didSelectRowAt(const IndexPath& indexPath) override;
    int heightForRowAt(const IndexPath& indexPath) const override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void balanceOptionsViewHide();

    Stores stores_;
    BalanceModel* model_;
    TableView* tableBalance_;
    QPointer<BalanceOptionsViewController> balanceVC_;
    std::function<void()> afterLoad_;
};
