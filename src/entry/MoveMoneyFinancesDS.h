#pragma once
// The strategy of the transfers tab: an amount of one currency moved from one place (row 0) to
// another (row 1), saved as two records of type 4 (the source's negative, the destination's
// positive, each naming the other place as its category) joined by a link of type 1; the
// change-log word is "move". The source, destination and currency are remembered; an idle form
// takes the default wallet as destination.
#include "entry/PairFinancesDS.h"

class MoveMoneyFinancesDS : public PairFinancesDS {
public:
    explicit MoveMoneyFinancesDS(Context context);

    void setOriginDate() override;
    SaveStep spendClick() override;
    void updateData() override;
    std::vector<ParamRow> paramRows() const override;
    void setRepository(const MyObject& place) override;
    void setDestination(const MyObject& place);
    qint32 repositoryTo_id() const { return repositoryTo_id_; }

    QString rowTitle(const Pair& pair) const override;
    QString rowDetail(const Pair& pair) const override;

protected:
    SavedSelections::Choice currencyChoice() const override;
    qint32 operationType() const override;
    QString typeChanged() const override;
    qint32 linkType() const override;
    std::pair<RecordObject, RecordObject> recordsFromForm(const QDateTime& date) const override;
    void showPair(const Pair& pair) override;

private:
    void refreshRepository();
    void refreshDestination();

    qint32 repositoryTo_id_ = FinanceForm::nothingChosen;
};
