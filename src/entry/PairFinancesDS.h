#pragma once
// The frame of the tabs whose operations are pairs of records joined by a link: transfers and
// exchanges. The day's list is the pairs whose outgoing record lies in the selected day; a row
// opens its pair for editing; a new pair, an edited one and a deleted one are each one store
// write together with their change-log rows, and a refused write keeps the form.
#include "entry/BaseFinancesDS.h"
#include "store/entities/RecordLinks.h"
#include "store/entities/RecordObject.h"
#include "store/screens/UIUpdateStorage.h"

#include <utility>

class PairFinancesDS : public BaseFinancesDS {
public:
    struct Pair {
        RecordLinks links;
        Record from; // the outgoing side (record1)
        Record to;
    };

    using BaseFinancesDS::BaseFinancesDS;

    bool makeRecord() override;
    void cancelExpense() override;
    void selectHistoryRow(int row) override;
    std::optional<int> heldRow() const override;
    bool canEditRow(int row) const override;
    bool commitDelete(int row) override;
    QString emptyDayText() const override;
    bool showsReceipt() const override;
    bool negatesShownAmounts() const override;

    const std::vector<Pair>& pairs() const { return pairs_; }
    // The list row of a pair: its time and what it is, and its amounts (an exchange's two amounts
    // and its rate each on a line of its own).
    virtual QString rowTitle(const Pair& pair) const = 0;
    virtual QString rowDetail(const Pair& pair) const = 0;

protected:
    // The change-log word of the pair ("move", "change").
    virtual QString typeChanged() const = 0;
    virtual qint32 linkType() const = 0;
    // To, then From, as the form holds them, dated `date`.
    virtual std::pair<RecordObject, RecordObject> recordsFromForm(const QDateTime& date) const = 0;
    // The pair's own fields into the form (places, amounts, the second currency).
    virtual void showPair(const Pair& pair) = 0;

    void loadHistory() override;
    // One side as both tabs write it; the comment trimmed.
    RecordObject side(qint32 place, qint32 counterPlace, qint32 currencyId, double sum, const QDateTime& date) const;
    // Neither edited nor entered: a data change may bring fresh default choices.
    bool idle() const { return !checkIsEditRecord(); }
    // "HH:mm  " and the comment after `what`.
    static QString titleOf(const Pair& pair, const QString& what);
    QString amountOf(double amount, qint32 currencyId) const;

private:
    void afterWrite();

    std::vector<Pair> pairs_;
    // The edited pair as the form was filled from it: its save writes only what changed since.
    UIUpdateStorage::PairValues readWith_;
};
