#pragma once
// The keys as a person walks a screen with them: Tab (or Shift+Tab) pressed on whatever has the
// keys until what the test waits for has them, the button painted in a table's rows that the
// keys are on, a row deleted by the keys through the menu the Delete key offers (and the key pressed
// after it), and a text typed key by key.
#include "platform/ui/TableItemDelegate.h"
#include "platform/ui/TableView.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <optional>
#include <string>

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

// The row menu `table` shows (a right-click's or the Delete key's); none while it shows none.
inline QMenu* shownRowMenu(const TableView& table)
{
    for (QMenu* menu : table.findChildren<QMenu*>(QStringLiteral("rowMenu"))) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

// Delete on the row at `at`, and Return on the menu it offers; false when no menu came.
inline bool deleteByKeys(TableView& table, const IndexPath& at)
{
    table.setCurrentIndex(table.tableModel()->indexForRow(at));
    QTest::keyClick(&table, Qt::Key_Delete);
    QMenu* menu = shownRowMenu(table);
    if (menu)
        QTest::keyClick(menu, Qt::Key_Return);
    QCoreApplication::processEvents();
    return menu != nullptr;
}

// What a person meets pressing `key` (Up or Down) on `table` right after deleting its row at `at` by the keys (as
// deleteByKeys does): whether no row was current in between, the row the key went to, and whether the list stayed as
// it was scrolled.
struct KeyAfterDeletion {
    bool noneCurrent = false;
    std::string reached;
    bool scrollKept = false;
};
inline KeyAfterDeletion keyAfterDeletingByKeys(TableView& table, const IndexPath& at, Qt::Key key)
{
    const int scrolled = table.verticalScrollBar()->value();
    KeyAfterDeletion after;
    if (!deleteByKeys(table, at))
        return after;
    after.noneCurrent = !table.currentIndex().isValid();
    QTest::keyClick(&table, key);
    after.reached = table.currentIndex().data().toString().toStdString();
    after.scrollKept = table.verticalScrollBar()->value() == scrolled;
    return after;
}

// `text` typed into `widget` key by key with its text, as a keyboard sends them (Cyrillic too).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
