/*
 * Fills in the income tab's side of the expense strategy: its remembered-choice keys, its texts,
 * unsigned amounts, the income operation type and borrowing as its loan direction.
 */
#include "entry/IncomeFinancesDS.h"

#include "platform/Localization.h"

bool IncomeFinancesDS::showsReceipt() const
{
    return false;
}

bool IncomeFinancesDS::negatesShownAmounts() const
{
    return false;
}

IncomeFinancesDS::Choices IncomeFinancesDS::choices() const
{
    using C = SavedSelections::Choice;
    return {C::incomesPlace, C::incomesSource, C::incomesCurrency};
}

IncomeFinancesDS::Texts IncomeFinancesDS::texts() const
{
    // The order follows Texts: default source row, who/whom placeholder, empty-day text, then the
    // two Save messages.
    return {Localized(QStringLiteral("Выберите источник доходов")), Localized(QStringLiteral("У кого")),
            Localized(QStringLiteral("нет доходов")),
            Localized(QStringLiteral("Выберите необходимый источник доходов")),
            Localized(QStringLiteral("Введите правильное значение суммы дохода"))};
}

double IncomeFinancesDS::signedSum(double amount) const
{
    return amount;
}

void IncomeFinancesDS::refreshCategory()
{
    showCategory(rememberedObject(choices().category), texts().defaultCategoryRow);
}

qint32 IncomeFinancesDS::operationType() const
{
    return Record::income;
}

bool IncomeFinancesDS::lendsOut() const
{
    // Loans on this tab are borrowings, so money reaches the place.
    return false;
}
