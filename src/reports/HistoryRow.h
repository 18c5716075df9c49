#pragma once
// One operation of the day history: an expense or income, a transfer or an exchange, as the row
// objects of the store give them, with the internal key of its (outgoing) record, by which a
// delete names it whatever id the service gave it meanwhile, and the icon of its (outgoing)
// record's place.
#include "store/entities/ChangeMoneyObject.h"
#include "store/entities/ExpenseObject.h"
#include "store/entities/MoveMoneyObject.h"

#include <variant>

struct HistoryRow {
    // The operation screen's tabs, which open a row for editing.
    enum Tab { expenseTab = 0, incomeTab = 1, transferTab = 2, exchangeTab = 3 };

    std::variant<ExpenseObject, MoveMoneyObject, ChangeMoneyObject> object;
    qint64 recordPk = 0;
    QByteArray placeIcon = {}; // empty: the place has none

    const ExpenseObject* expense() const { return std::get_if<ExpenseObject>(&object); }
    const MoveMoneyObject* move() const { return std::get_if<MoveMoneyObject>(&object); }
    const ChangeMoneyObject* change() const { return std::get_if<ChangeMoneyObject>(&object); }

    QDateTime date() const;
    qint32 currencyId() const;
    // The record's id as the service knows it (for a pair, the outgoing record's).
    qint32 objectId() const;
    // Expenses by their negative amount, incomes otherwise.
    Tab financeTab() const;
};
