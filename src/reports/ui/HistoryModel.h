#pragma once
// The rows of the history screen: those of the period the screen shows, as that period's strategy
// reads them on its own queue. The operations of a day (then the day's total), or the sub-periods
// of a week, month or year (then the period's total); the waiting row while a load for another
// date or types is pending, and the one row of a load that could not read the store.
//
// Each period's strategy is made the first time the period is shown (it starts at today) and
// keeps its own date afterwards. A change of the records, pairs or places reloads the shown period
// while the screen follows the model and marks the others to reload when next shown; a change
// while the screen is hidden reloads the shown period when it is followed again. The rows of a
// load stand until the next load ends.
#include "entry/kit/ui/StoreListModel.h"
#include "reports/HistoryParent.h"

#include <QDateTime>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class BaseHistoryDS;
class UICoreDataStorage;
class WeekHistoryDS;
struct HistoryContent;
struct HistoryRow;

class HistoryModel final : public StoreListModel, private HistoryParent {
    Q_OBJECT
public:
    // A sub-period's row opens this period at this date.
    struct FinerPeriod {
        int period = 0;
        QDateTime date;
    };

    HistoryModel(UICoreDataStorage& storage, QString storeDirectory, QObject* parent = nullptr);
    ~HistoryModel() override;

    // Shows the period (0 day, 1 week, 2 month, 3 year) with the operation types, at the date when
    // one is given; without one a period keeps its date and starts at today the first time.
    void show(int period, std::optional<QDateTime> date, std::vector<qint32> types);
    // Another user logged in: every period starts afresh and nothing is shown.
    void changeUser();

    // The strategy of the period shown; null before the first.
    BaseHistoryDS* selectedStrategy() const { return selectedStrategy_; }
    int shownPeriod() const { return shownPeriod_; }
    // The operation at a row of the day; null for any other row.
    const HistoryRow* operationAt(int row) const;
    // What a sub-period's row opens; none for any other row.
    std::optional<FinerPeriod> finerPeriodAt(int row) const;
    // The row's height in pixels.
    int heightAt(int row) const;
    // Takes a deleted operation of the day out of the rows shown at once; the reload the delete's
    // announcement brings sets the sums right.
    void removeOperation(int row);

signals:
    // A load of the shown period started (true) or ended (false).
    void loading(bool animating);

private:
    void read() override;
    void clear() override;
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;

    void activityIndicator(bool animating) override;
    void historyLoaded() override;

    BaseHistoryDS& strategyFor(int period);
    const HistoryContent* content() const;
    const WeekHistoryDS* rangeStrategy() const;

    UICoreDataStorage& storage_;
    QString storeDirectory_;
    std::array<std::unique_ptr<BaseHistoryDS>, 4> strategies_;
    BaseHistoryDS* selectedStrategy_ = nullptr;
    int shownPeriod_ = 0;
    QString defaultCurrency_;
};
