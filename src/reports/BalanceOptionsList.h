#pragma once
// The list of the balance options: closed, one row naming the current choice; open, a row for
// balances in their own currencies and one per currency of the family, the current choice
// checked. Choosing a row of the open list stores the choice (BalanceOptions).
#include "store/entities/Currency.h"

#include <QString>

#include <optional>
#include <vector>

class BalanceOptionsList {
public:
    struct Row {
        QString text;
        bool checked = false;
    };

    BalanceOptionsList(QString identString, std::vector<Currency> currencies);

    static QString title();
    bool isOpen() const { return open_; }
    std::vector<Row> rows() const;
    // Opens the closed list, or stores the choice of the open one and answers true (the options
    // are done).
    bool select(int row);

private:
    static QString textFor(const Currency* currency);

    QString identString_;
    std::vector<Currency> currencies_;
    std::optional<qint32> target_;
    bool open_ = false;
};
