#pragma once
// The balance screen: a header row per place and for the total with the first currency line, and
// while a row is open one more row per further line. It decides when the saved balances are
// recounted (at the first refresh after launch and after each midnight, never for a restricted
// family member), rebuilds the list after every data change, keeps per user which rows are
// collapsed and opens the balance options.
//
// Everything here runs on the main thread. Refreshes do not queue: one requested while another
// runs is dropped, and the running one shows the list. A recount is asked of the engine, which
// does it on its own queue and answers here, so the screen never waits for it;
// `isBalanceRecounting` is cleared at the end of every load, after a failed recount or read too.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "reports/BalanceInputs.h"
#include "reports/BalanceRow.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class BalanceCollapseState;
class BalanceOptionsViewController;
class QTimer;
class SyncBase;
class SyncCoreDataStorage;
class TableView;
class UICoreDataManage;
class UICoreDataStorage;

class BalanceRootViewController final : public ViewController, public TableDataSource, public TableDelegate {
    Q_OBJECT
public:
    // The stores the screen reads: its own place manager, the screens' reader, and the writer
    // that holds the recount date and the user's restricted flag.
    struct Stores {
        UICoreDataManage& places;
        UICoreDataStorage& storage;
        SyncCoreDataStorage& writer;
    };

    BalanceRootViewController(SyncBase& engine, Stores stores, QWidget* parent = nullptr);
    ~BalanceRootViewController() override;

    // What runs after every load (the application imports the widget's payments).
    void setAfterLoad(std::function<void()> afterLoad) { afterLoad_ = std::move(afterLoad); }

    // The user now logged in: that user's collapsed rows and target currency, the list emptied
    // until the next load. A phone's tabs are made before anyone logs in and serve every user.
    void changeUser();
    // True when nothing was started (the view is not loaded, or a refresh is under way).
    bool refreshBalance();
    bool isBalanceRecounting() const { return isBalanceRecounting_; }

    const std::vector<BalanceRow>& arrayBalances() const { return arrayBalances_; }
    TableView* tableBalance() const { return tableBalance_; }
    // Opens or closes the row shown at that table row (its header's button).
    void cellButtonClick(int tableRow);
    // Pushed on the screen's stack; without one, a popover at `anchor`.
    void showBalanceOptions(QWidget* anchor = nullptr);
    // The options screen while it is open.
    BalanceOptionsViewController* balanceOptions() const;

    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;
    int heightForRowAt(const IndexPath& indexPath) const override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void recountBalance();
    void loadBalance();
    // The next local midnight counts as a significant time change: the timer refreshes then. Set
    // by every load, so a changed clock is followed from the next load on.
    void armMidnightTimer();
    void balanceOptionsViewHide();

    SyncBase& engine_;
    Stores stores_;
    QString identString_;
    std::unique_ptr<BalanceCollapseState> collapse_;
    BalanceInputs inputs_;
    std::vector<BalanceRow> arrayBalances_;
    TableView* tableBalance_;
    QTimer* midnight_;
    QPointer<BalanceOptionsViewController> balanceVC_;
    std::function<void()> afterLoad_;
    bool isBalanceRecounting_ = false;
};
