#include "shell_ui/ShownGeometry.h"

#include "platform/ui/TableItemDelegate.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "support/PaintedTexts.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>

namespace {

QString nameOf(const QWidget& widget)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(widget.metaObject()->className()), widget.objectName());
}

QString textOf(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

class Inspector {
public:
    explicit Inspector(const QWidget& mainWindow)
        : main_(mainWindow)
    {
    }

    QStringList found;

    // The main window's screens are laid out whole in it: none needs more room than it has.
    void screensFit()
    {
        const QLayout* layout = main_.layout();
        const QSize needed = layout ? layout->minimumSize() : QSize();
        if (needed.width() > main_.width() || needed.height() > main_.height())
            found << QStringLiteral("the screens need %1x%2 in the window of %3x%4")
                         .arg(needed.width())
                         .arg(needed.height())
                         .arg(main_.width())
                         .arg(main_.height());
    }

    // Every window over the main one lies inside it, frame and all.
    void windowsInside()
    {
        const QRect window = main_.frameGeometry();
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            if (top == &main_ || !top->isVisible() || top->inherits("QTipLabel"))
                continue;
            // A popup has no frame (though the offscreen platform reports one).
            const QRect outline = top->windowType() == Qt::Popup ? top->geometry() : top->frameGeometry();
            if (!window.contains(outline))
                found << QStringLiteral("%1 at %2 hangs outside the window at %3")
                             .arg(nameOf(*top), textOf(outline), textOf(window));
        }
    }

    void inspect(const QWidget& widget)
    {
        if (const auto* table = qobject_cast<const TableView*>(&widget))
            return rowTextsWhole(*table);
        if (const auto* label = qobject_cast<const QLabel*>(&widget))
            return labelWhole(*label);
        if (const auto* box = qobject_cast<const QTextEdit*>(&widget))
            return boxWithoutScrolling(*box);
        if (const auto* bar = qobject_cast<const QTabBar*>(&widget))
            return tabsUncovered(*bar);
    }

private:
    // The rows the platform's painter draws, as a person sees them painted: an amount whole, each
    // of its lines within the row, beside the start of the title that says when (its time, day or
    // period) and clear of it; a title beside a setting's value or beside no detail whole (the
    // lists that paint their own rows lay them out themselves). Rows the list shows only in part
    // are left for when they are scrolled to.
    void rowTextsWhole(const TableView& table)
    {
        const auto* painter = qobject_cast<const TableItemDelegate*>(table.itemDelegate());
        if (!painter || painter->metaObject() != &TableItemDelegate::staticMetaObject || !table.model())
            return;
        QStyleOptionViewItem option;
        option.initFrom(table.viewport());
        option.widget = &table;
        option.textElideMode = table.textElideMode();
        const QAbstractItemModel& model = *table.model();
        for (int section = 0; section < model.rowCount(); ++section) {
            const QModelIndex parent = model.index(section, 0);
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                option.rect = table.visualRect(index);
                if (TableModel::isHeader(index) || !table.viewport()->rect().contains(option.rect))
                    continue;
                const QString title = index.data().toString();
                const QString detail = index.data(TableModel::DetailTextRole).toString();
                const QString painted = PaintedTexts::of(*table.viewport(), option.rect).join(QString());
                const bool amount = !detail.isEmpty() && !index.data(TableModel::DetailGivesWayRole).toBool();
                const QString where =
                    QStringLiteral("%1, the row \"%2\" beside \"%3\"").arg(nameOf(table), title, detail);
                if (!amount) {
                    if (!painted.contains(title.trimmed()))
                        found << QStringLiteral("%1 is painted as \"%2\"").arg(where, painted);
                    continue;
                }
                for (const QString& line : detail.split(QLatin1Char('\n'))) {
                    if (!painted.contains(line))
                        found << QStringLiteral("%1 shows \"%2\" only as \"%3\"").arg(where, line, painted);
                }
                const QString kept = title.left(index.data(TableModel::TextKeptRole).toInt()).trimmed();
                if (!painted.contains(kept))
                    found << QStringLiteral("%1 loses \"%2\": \"%3\"").arg(where, kept, painted);
                const TableItemDelegate::ShownTexts shown = painter->shownTexts(option, index);
                if (shown.titleRect.intersects(shown.detailRect))
                    found << QStringLiteral("%1 paints its title over its amount").arg(where);
            }
        }
    }

    // A label of one line is as wide as its text (one that wraps takes the lines it needs).
    void labelWhole(const QLabel& label)
    {
        if (label.wordWrap() || label.text().isEmpty() || !label.pixmap().isNull())
            return;
        if (label.width() < label.sizeHint().width() || label.height() < label.sizeHint().height())
            found << QStringLiteral("%1 is %2x%3 for \"%4\", which needs %5x%6")
                         .arg(nameOf(label))
                         .arg(label.width())
                         .arg(label.height())
                         .arg(label.text())
                         .arg(label.sizeHint().width())
                         .arg(label.sizeHint().height());
    }

    // A read-only box of a few lines (a result, a notice) shows them without scrolling.
    void boxWithoutScrolling(const QTextEdit& box)
    {
        if (!box.isReadOnly() || box.toPlainText().count(QLatin1Char('\n')) > 5)
            return;
        if (box.verticalScrollBar()->maximum() > 0)
            found << QStringLiteral("%1 scrolls to show \"%2\"").arg(nameOf(box), box.toPlainText());
    }

    // Nothing of the window lies over a tab's title.
    void tabsUncovered(const QTabBar& bar)
    {
        const QWidget* window = bar.window();
        for (int tab = 0; tab < bar.count(); ++tab) {
            const QPoint centre = bar.mapTo(window, bar.tabRect(tab).center());
            const QWidget* hit = window->childAt(centre);
            if (hit && hit != &bar && !bar.isAncestorOf(hit))
                found << QStringLiteral("%1 covers the tab \"%2\"").arg(nameOf(*hit), bar.tabText(tab));
        }
    }

    const QWidget& main_;
};

} // namespace

QStringList spilledOrCut(const QWidget& mainWindow)
{
    Inspector inspector(mainWindow);
    inspector.screensFit();
    inspector.windowsInside();
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (const QWidget* widget : top->findChildren<QWidget*>()) {
            if (widget->isVisible())
                inspector.inspect(*widget);
        }
    }
    return inspector.found;
}
