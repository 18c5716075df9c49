#pragma once
// A day of large sums in four currencies for a family of the demo data set, where rows are short
// of room: the euro and the yuan beside the rouble and the dollar, and on the day an expense of
// 6 to 7 digits in each currency (a rouble one of 2 000 000.00), an income in euros, a transfer
// and an exchange, each with a long comment.
#include "service/StandinData.h"

#include <QDate>

class LargeSumsDay {
public:
    static constexpr qint64 roubleExpenseCents = 200000000;

    static void add(StandinData& data, qint64 familyId, const QDate& day);
};
