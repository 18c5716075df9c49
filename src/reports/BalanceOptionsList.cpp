/*
 * Shows the balance options as a list with two states. Closed, it is one row that names the
 * current target. Open, it is the own-currencies row followed by one row per currency, with the
 * current choice checked. The target is read once, in the constructor; a later `select` stores the
 * choice through BalanceOptions but does not change `target_`.
 */
#include "reports/BalanceOptionsList.h"

#include "platform/Localization.h"
#include "reports/BalanceOptions.h"

BalanceOptionsList::BalanceOptionsList(QString identString, std::vector<Currency> currencies)
    : identString_(std::move(identString))
    , currencies_(std::move(currencies))
{
    // balanceCurrency drops a stored id that matches no currency, so `target_` stays empty and the
    // own-currencies row is the one checked.
    if (const auto target = BalanceOptions::balanceCurrency(identString_, currencies_))
        target_ = target->moId;
}

QString BalanceOptionsList::title()
{
    return Localized(QStringLiteral("Пересчет остатков"));
}

std::vector<BalanceOptionsList::Row> BalanceOptionsList::rows() const
{
    if (!open_)
        return {{textFor(target_ ? BalanceOptions::currencyForId(*target_, currencies_) : nullptr), false}};
    std::vector<Row> rows{{textFor(nullptr), !target_}};
    for (const Currency& currency : currencies_)
        rows.push_back({textFor(&currency), target_ == currency.moId});
    return rows;
}

bool BalanceOptionsList::select(int row)
{
    if (!open_) {
        open_ = true;
        return false;
    }
    // Row 0 is the own-currencies row and row n is `currencies_[n-1]`, so valid rows run from 0 to
    // the currency count. For example, with 3 currencies, row 3 picks the third and row 4 is
    // refused, which leaves the list open and stores nothing.
    if (row < 0 || row > int(currencies_.size()))
        return false;
    BalanceOptions::choose(identString_,
                           row == 0 ? std::nullopt : std::optional<qint32>(currencies_[size_t(row) - 1].moId));
    return true;
}

QString BalanceOptionsList::textFor(const Currency* currency)
{
    if (!currency)
        return Localized(QStringLiteral("В исходной валюте"));
    return Localization::format(QStringLiteral("Пересчитать в валюту"), {currency->name});
}
