#pragma once
// The strategy of the income tab: the expense strategy with income sources instead of
// categories, positive amounts, no default source and no receipt; its loans are borrowings.
#include "entry/ExpenceFinancesDS.h"

class IncomeFinancesDS : public ExpenceFinancesDS {
public:
    using ExpenceFinancesDS::ExpenceFinancesDS;

    bool showsReceipt() const override;
    bool negatesShownAmounts() const override;

protected:
    Choices choices() const override;
    Texts texts() const override;
    double signedSum(double amount) const override;
    void refreshCategory() override;
    bool lendsOut() const override;
    qint32 operationType() const override;
};
