#pragma once
// The strategy of the exchanges tab: an amount sold in one currency (the form's currency) and an
// amount bought in another, in one place, saved as two records of type 5 marked as a currency
// change (the sold side negative) joined by a link of type 2; the change-log word is "change".
// The place and both currencies are remembered. Its checks read the store without any named
// section, so a save never waits on the engine while holding one.
#include "entry/PairFinancesDS.h"

class ChangeMoneyFinanceDS : public PairFinancesDS {
public:
    explicit ChangeMoneyFinanceDS(Context context);

    void setOriginDate() override;
    SaveStep spendClick() override;
    void updateData() override;
    std::vector<ParamRow> paramRows() const override;
    void setRepository(const MyObject& place) override;
    // The bought amount counts as entered too.
    bool checkIsEditRecord() const override;

    void setBuyCurrency(const Currency& currency);
    const QString& buyCurrencyLabel() const { return buyCurrencyLabel_; }
    QString& buySumString() { return buySumString_; }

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
    void refreshBuyCurrency();
    void showBuyCurrency(const std::optional<Currency>& currency);

    qint32 currencyTo_id_ = 0; // 0: none
    std::optional<qint64> currencyToKey_;
    QString buyCurrencyLabel_;
    QString buySumString_;
};
