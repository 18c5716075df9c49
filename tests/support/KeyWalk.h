#pragma once
// The keys as a person walks a screen with them: Tab (or Shift+Tab) pressed on whatever has the
// keys until what the test waits for has them, and the button painted in a table's rows that the
// keys are on.
#include "platform/ui/TableItemDelegate.h"
#include "platform/ui/TableView.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <optional>

// Presses Tab (Shift+Tab when `backward`) on the widget that has the keys until `reached` holds;
// false when it does not within `most` presses, or nothing has the keys.
inline bool tabUntil(const std::function<bool()>& reached, bool backward = false, int most = 40)
{
    for (int pressed = 0; !reached(); ++pressed) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || pressed == most)
            return false;
        QTest::keyClick(focus, backward ? Qt::Key_Backtab : Qt::Key_Tab);
    }
    return true;
}

// The button painted in `table`'s rows that the keys are on; none while they are on the rows.
inline std::optional<RowButtonRef> keyFocusIn(const TableView& table)
{
    const auto* painter = qobject_cast<const TableItemDelegate*>(table.itemDelegate());
    return painter ? painter->keyFocus() : std::nullopt;
}
