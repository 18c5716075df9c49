#pragma once
// One row of the SMS history: the date and the sum or state on the first line, the item's text
// below it in full. Taps pass through it to the table.
#include "smsimport/ui/SmsHistoryRow.h"

#include <QWidget>

class SmsHistoryCell final : public QWidget {
    Q_OBJECT
public:
    explicit SmsHistoryCell(const SmsHistoryRow& row, QWidget* parent = nullptr);

    // The row's height at the table's width.
    static int heightFor(const SmsHistoryRow& row, int width);
};
