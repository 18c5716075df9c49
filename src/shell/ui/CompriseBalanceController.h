#pragma once
// The tablet's balance panel: the balance screen in the upper part, under a header with the
// options button, and the synchronisation screen in the lower part. The split between the two
// can be moved, set as a fraction of the panel, or set from the synchronisation screen's state
// after each result it shows (0 to 3: the more result lines, the more room below). The heights of
// the states are those of a tablet's full-screen panel; in a shorter panel the upper part gives
// up what the synchronisation screen needs to show its result whole.
#include "platform/ui/ViewController.h"

class BalanceRootViewController;
class QLabel;
class QPushButton;
class SyncViewController;

class CompriseBalanceController final : public ViewController {
    Q_OBJECT
public:
    // Both screens belong to the panel from here on.
    CompriseBalanceController(BalanceRootViewController* balance, SyncViewController* sync, QWidget* parent = nullptr);

    // The upper part's height for a synchronisation state (any value above 2 counts as 3).
    static int upperStateHeight(int state);

    // The upper part grows by `delta`; the lower part moves down and shrinks by as much.
    void moveSplit(int delta);
    void setUpperRelativeHeight(double fraction);
    void setLowerRelativeHeight(double fraction);
    void setUpperRelativeStateHeight(int state);
    void openBalanceOptions(QWidget* sender);

    BalanceRootViewController* balanceController() const { return balanceController_; }
    SyncViewController* syncController() const { return syncController_; }
    QWidget* upView() const { return upView_; }
    QWidget* lowView() const { return lowView_; }
    QLabel* upperHeaderLabel() const { return upperHeaderLabel_; }
    QPushButton* balanceOptionsButton() const { return balanceOptionsButton_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutParts();

    BalanceRootViewController* balanceController_;
    SyncViewController* syncController_;
    QWidget* upView_;
    QWidget* lowView_;
    QLabel* upperHeaderLabel_;
    QPushButton* balanceOptionsButton_;
    int upperHeight_;
};
