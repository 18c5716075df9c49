#pragma once
// One item row of a shopping list: the name (green to buy, grey bought), the price in two parts
// (grey to buy, red bought) with the short currency name, and the comment. In edit mode the
// price gives way to the row's edit button; a bought row outside edit mode offers "в траты"
// when the application says where an expense is made.
// Taps anywhere else reach the table (they check the item off or back).
#include "store/entities/Purchase.h"

#include <QWidget>

#include <functional>

class PurchaseCell final : public QWidget {
    Q_OBJECT
public:
    PurchaseCell(const Purchase& purchase, const QString& currencyName, bool bought, bool editing,
                 std::function<void()> edit, std::function<void()> toExpense);
};
