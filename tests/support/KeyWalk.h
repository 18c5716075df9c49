#pragma once
// The keys as a person walks a screen with them: Tab (or Shift+Tab) pressed on whatever has the
// keys until what the test waits for has them, the button painted in a table's rows that the
// keys are on, a row deleted by the keys through the menu the Delete key offers (and the keys pressed
// after it), and a text typed key by key.
#include "platform/ui/TableItemDelegate.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>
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

// Each key a person presses on `table` right after deleting, by the keys (as deleteByKeys does), the row at `at` in the
// middle of the list scrolled to show it there (a row of its own for each key, each deleted through the screen and
// gone from the list once the screen read it again), and where the key should go: Down to the row that followed the
// deleted one, every other key (Up, Home, End, Page Up, Page Down) where it goes from that row, scrolling the list
// as from there. No row is current in between, and the deletion leaves the list where it was. Returns what went
// amiss, a line for each; empty when everything held.
inline std::string keysAfterDeletingByKeys(TableView& table, const IndexPath& at)
{
    const struct {
        Qt::Key key;
        const char* name;
    } keys[] = {{Qt::Key_Down, "Down"}, {Qt::Key_Up, "Up"},          {Qt::Key_Home, "Home"},
                {Qt::Key_End, "End"},   {Qt::Key_PageUp, "Page Up"}, {Qt::Key_PageDown, "Page Down"}};
    const TableModel& model = *table.tableModel();
    QScrollBar& scroll = *table.verticalScrollBar();
    const auto current = [&] { return table.currentIndex().data().toString(); };
    QStringList amiss;
    for (const auto& key : keys) {
        table.scrollTo(model.indexForRow(at), QAbstractItemView::PositionAtCenter);
        const int scrolled = scroll.value();
        const QString deleted = model.rowIdOf(model.indexForRow(at));
        const QString next = model.rowIdOf(model.indexForRow({at.section, at.row + 1}));
        if (!deleteByKeys(table, at) || !QTest::qWaitFor([&] { return !model.indexForRowId(deleted).isValid(); })) {
            amiss << QStringLiteral("%1: the row was not deleted").arg(key.name);
            continue;
        }
        if (table.currentIndex().isValid())
            amiss << QStringLiteral("%1: \"%2\" was current after the deletion").arg(key.name, current());
        if (scroll.value() != scrolled)
            amiss << QStringLiteral("%1: the deletion scrolled the list").arg(key.name);
        scroll.setValue(scrolled);
        QTest::keyClick(&table, key.key);
        const QString reached = current();
        const int reachedScroll = scroll.value();
        // The same key from the row that took the deleted one's place, the list scrolled as it was.
        scroll.setValue(scrolled);
        table.setCurrentIndex(model.indexForRowId(next));
        if (key.key != Qt::Key_Down)
            QTest::keyClick(&table, key.key);
        if (reached != current() || reachedScroll != scroll.value())
            amiss << QStringLiteral("%1 went to \"%2\" (the list scrolled to %3), not to \"%4\" (%5)")
                         .arg(key.name, reached)
                         .arg(reachedScroll)
                         .arg(current())
                         .arg(scroll.value());
    }
    return amiss.join(QLatin1Char('\n')).toStdString();
}

// `text` typed into `widget` key by key with its text, as a keyboard sends them (Cyrillic too).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
