#pragma once
// The history screen: the period control (day, week, month, year), the date of the period with
// its previous and next steps, the operation-type filter and one table that the chosen period's
// strategy fills. Each period's strategy is made the first time the period is chosen (it starts
// at today) and keeps its own date afterwards. A day's operation opens for editing on the
// operation screen (through the callback the application gives) or is deleted from its context
// menu; a sub-period of the coarser views opens the next finer view at that sub-period. A tap on
// the date opens the date picker; a new day of the system's calendar renews the date's text
// ("Сегодня" moves on) without a reload. The rows, and what data changed elsewhere reload, are
// its model's (HistoryModel).
//
// Main thread only; loads run on the strategies' queues. While the shown strategy loads, the
// period switch and the date steps are refused.
#include "entry/kit/ui/SetChangedDateDelegate.h"
#include "platform/ui/CustomSegmentedControlDelegate.h"
#include "platform/ui/PressableLabel.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"

#include <QDateTime>

#include <functional>
#include <optional>

class ActivityIndicator;
class BaseHistoryDS;
class CustomSegmentedControl;
class HistoryModel;
class QAbstractButton;
class QComboBox;
class QPushButton;
class TableView;
class UICoreDataStorage;

class HistoryViewController final : public ViewController,
                                    private CustomSegmentedControlDelegate,
                                    public SetChangedDateDelegate,
                                    public TableDelegate {
    Q_OBJECT
public:
    struct Context {
        UICoreDataStorage& storage;
        // The folder of the store the strategies read on their own queues.
        QString storeDirectory;
        std::function<bool()> synchronizationRunning;
    };
    // Opens an operation on the operation screen: its tab (0 expense, 1 income, 2 transfer,
    // 3 exchange), its date and its record's id (for a pair the outgoing record's).
    using ShowFinances = std::function<void(int tab, const QDateTime& date, qint32 recordId)>;

    explicit HistoryViewController(Context context, QWidget* parent = nullptr);
    ~HistoryViewController() override;

    void setShowFinances(ShowFinances showFinances) { showFinances_ = std::move(showFinances); }

    // Another user logged in: every period starts afresh.
    void changeUser();
    // The drill-down of the coarser views: shows the period at the date.
    void resetTableWithTypeAndDate(int period, const QDateTime& date);
    void resetTabBarWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId);
    void selectPrev();
    void selectNext();
    // The filter row chosen.
    void selectType(int row);
    // The date picker's day: the shown period moves there.
    void setChangedDate(const QDateTime& date) override;

    BaseHistoryDS* selectedStrategy() const;
    int selectedPeriod() const;
    TableView* tableView() const { return tableView_; }
    CustomSegmentedControl* segmentedControl() const { return segmentedControl_; }
    QComboBox* operationTypeButton() const { return operationTypeButton_; }
    QLabel* dateLabel() const { return dateLabel_; }

    // TableDelegate
    void didSelectRowAt(const IndexPath& indexPath) override;
    int heightForRowAt(const IndexPath& indexPath) const override;
    bool canEditRowAt(const IndexPath& indexPath) const override;
    void commitDeleteRowAt(const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    // A press on the date: the date picker at the shown period's date.
    void changeDate();
    // The period control: a button per period; a touch on another period shows it unless the
    // shown one is loading.
    QAbstractButton* buttonFor(CustomSegmentedControl& control, int index) override;
    void touchUpInsideSegmentIndex(int index) override;
    // The control selects and marks `period`.
    void selectPeriod(int period);
    // Shows the period of the selected segment.
    void pickOne();
    // Shows the period, at the date when one is given.
    void show(int period, std::optional<QDateTime> date);
    void fillFilterRows(int period);
    std::vector<qint32> getOperationsTypes() const;
    void showDateTitle();
    void activityIndicator(bool animating);

    Context context_;
    ShowFinances showFinances_;
    HistoryModel* model_;
    int rowInPicker_ = 0;

    CustomSegmentedControl* segmentedControl_;
    QPushButton* prevButton_;
    PressableLabel* dateLabel_;
    QPushButton* nextButton_;
    QComboBox* operationTypeButton_;
    ActivityIndicator* activity_;
    TableView* tableView_;
};
