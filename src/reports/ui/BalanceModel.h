#pragma once
// The rows of the balance screen: a header row per place and for the total with the first
// currency line, and while a row is open one more row per further line (the loading row before
// the first read). It decides when the saved balances are recounted before a read (at the first
// refresh after launch and after each midnight, never for a restricted family member), reads
// after every change of the balances or places while followed, and keeps per user which rows
// are collapsed.
//
// Main thread only. Refreshes do not queue: one requested while another runs is dropped, and the
// running one reads the list. A recount is asked of the engine, which does it on its own queue
// and answers here, so nothing waits for it; `isBalanceRecounting` is cleared at the end of
// every load, after a failed recount or read too.
#include "entry/kit/ui/StoreListModel.h"
#include "reports/BalanceInputs.h"
#include "reports/BalanceRow.h"

#include <memory>
#include <vector>

class BalanceCollapseState;
class QTimer;
class SyncBase;
class SyncCoreDataStorage;
class UICoreDataManage;
class UICoreDataStorage;

class BalanceModel final : public StoreListModel {
    Q_OBJECT
public:
    // The stores the balances are read from: the place manager, the screens' reader, and the
    // writer that holds the recount date and the user's restricted flag.
    struct Stores {
        UICoreDataManage& places;
        UICoreDataStorage& storage;
        SyncCoreDataStorage& writer;
    };

    BalanceModel(SyncBase& engine, Stores stores, QObject* parent = nullptr);
    ~BalanceModel() override;

    // The user now logged in: that user's collapsed rows and target currency, no balances until
    // the next load. The same user again keeps the list.
    void changeUser();
    // Starts a recount or a read; false when one is under way already.
    bool refreshBalance();
    bool isBalanceRecounting() const { return isBalanceRecounting_; }
    const QString& identString() const { return identString_; }

    const std::vector<BalanceRow>& arrayBalances() const { return arrayBalances_; }
    // Opens or closes the row shown at that table row (a header's).
    void toggleRow(int tableRow);
    // The row's height in pixels.
    int heightAt(int tableRow) const;
    // Whether the table row is the header of an open or a closed row; none for a line below a
    // header and for the loading row.
    TableCell::Group groupAt(int tableRow) const;

signals:
    // A load ended (read or not).
    void loaded();

private:
    void read() override;
    void clear() override;
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;

    void recountBalance();
    void loadBalance();
    // The next local midnight counts as a significant time change: the timer refreshes then. Set
    // by every load, so a changed clock is followed from the next load on.
    void armMidnightTimer();

    SyncBase& engine_;
    Stores stores_;
    QString identString_;
    std::unique_ptr<BalanceCollapseState> collapse_;
    BalanceInputs inputs_;
    std::vector<BalanceRow> arrayBalances_;
    QTimer* midnight_;
    bool isBalanceRecounting_ = false;
};
