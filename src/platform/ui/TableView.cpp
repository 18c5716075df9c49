#include "platform/ui/TableView.h"

#include "platform/Localization.h"
#include "platform/ui/TableItemDelegate.h"
#include "platform/ui/TableModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Return, Enter and Space, the keys that click a button widget, without Control or Alt.
bool isClickKey(const QKeyEvent& event)
{
    const int key = event.key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool isModifierKey(int key)
{
    return (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_AltGr;
}

} // namespace

TableView::TableView(QWidget* parent)
    : QTreeView(parent)
    , model_(new TableModel(this))
    , painter_(new TableItemDelegate(this))
{
    setModel(model_);
    setItemDelegate(painter_);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeView::clicked, this, &TableView::rowClicked);
    followReloadsOf(model_, true);
}

void TableView::setDataSource(TableDataSource* dataSource)
{
    model_->setDataSource(dataSource);
}

void TableView::setTableModel(TableModel* model)
{
    followReloadsOf(model_, false);
    placeLeft_ = {};
    model_ = model;
    setModel(model_);
    followReloadsOf(model_, true);
    layOutSections();
}

void TableView::followReloadsOf(TableModel* model, bool follow)
{
    if (follow) {
        connect(model, &TableModel::aboutToReload, this, &TableView::noteCurrentRow);
        connect(model, &TableModel::rowsAboutToBeRemoved, this, &TableView::keepPlaceOver);
        connect(model, &TableModel::reloaded, this, &TableView::layOutSections);
    } else {
        disconnect(model, &TableModel::aboutToReload, this, &TableView::noteCurrentRow);
        disconnect(model, &TableModel::rowsAboutToBeRemoved, this, &TableView::keepPlaceOver);
        disconnect(model, &TableModel::reloaded, this, &TableView::layOutSections);
    }
}

void TableView::setDelegate(TableDelegate* delegate)
{
    delegate_ = delegate;
    painter_->setTableDelegate(delegate);
    scheduleDelayedItemsLayout();
}

void TableView::fillScreen(QWidget* screen, TableDataSource* dataSource, TableDelegate* delegate)
{
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    setDataSource(dataSource);
    setDelegate(delegate);
}

void TableView::reloadData()
{
    model_->reload();
}

QRect TableView::rectForRow(const IndexPath& indexPath) const
{
    return visualRect(model_->indexForRow(indexPath));
}

QRect TableView::groupButtonRectForRow(const IndexPath& indexPath) const
{
    return TableItemDelegate::groupButtonRect(rectForRow(indexPath));
}

std::optional<IndexPath> TableView::groupButtonAt(const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    const bool onGroupButton = delegate_ && index.isValid() && !TableModel::isHeader(index) &&
        index.data(TableModel::GroupRole).toInt() != int(TableCell::Group::None) &&
        TableItemDelegate::groupButtonRect(visualRect(index)).contains(position);
    return onGroupButton ? std::optional<IndexPath>(TableModel::indexPathOf(index)) : std::nullopt;
}

bool TableView::isMovable(const QModelIndex& index)
{
    return index.isValid() && !TableModel::isHeader(index) && (index.flags() & Qt::ItemIsDragEnabled);
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    setKeyFocus(std::nullopt);
    delegateTookMouse_ = false;
    const QPoint position = event->position().toPoint();
    const auto group = groupButtonAt(position);
    if (!group) {
        const QModelIndex index = indexAt(position);
        dragging_ = false;
        dragFrom_.reset();
        if (event->button() == Qt::LeftButton && isMovable(index)) {
            dragFrom_ = TableModel::indexPathOf(index);
            dragStart_ = position;
        }
        QTreeView::mousePressEvent(event);
        return;
    }
    event->accept();
    delegate_->didToggleGroupAt(*group);
}

bool TableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool taken = QTreeView::edit(index, trigger, event);
    const bool mouse = event &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
         event->type() == QEvent::MouseButtonRelease);
    if (taken && mouse) {
        // A control the delegate paints in the row took it: the row is neither tapped nor dragged.
        delegateTookMouse_ = true;
        dragFrom_.reset();
    }
    return taken;
}

void TableView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragFrom_ && !dragging_ &&
        (event->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    if (dragging_)
        event->accept(); // the selection stays on the dragged row
    else
        QTreeView::mouseMoveEvent(event);
}

int TableView::dropTarget(const IndexPath& from, const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || TableModel::isHeader(index))
        return from.row;
    const IndexPath proposed = TableModel::indexPathOf(index);
    return proposed.section == from.section ? proposed.row : from.row;
}

void TableView::moveRow(const IndexPath& from, int to)
{
    if (to == from.row)
        return;
    // The model counts the place before the move: one further down lands after the row it was dropped on.
    const QModelIndex section = model_->index(from.section, 0);
    model_->moveRow(section, from.row, section, to > from.row ? to + 1 : to);
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<IndexPath> from = std::exchange(dragFrom_, std::nullopt);
    if (std::exchange(dragging_, false) && from) {
        viewport()->unsetCursor();
        setState(NoState);
        event->accept();
        moveRow(*from, dropTarget(*from, event->position().toPoint()));
        return;
    }
    // The press toggled the group; the release must not count as a tap on the row.
    if (groupButtonAt(event->position().toPoint()))
        event->accept();
    else
        QTreeView::mouseReleaseEvent(event);
    delegateTookMouse_ = false;
}

void TableView::layOutSections()
{
    // Rows may have changed under a drag in progress: it ends without a drop.
    dragFrom_.reset();
    if (std::exchange(dragging_, false))
        viewport()->unsetCursor();
    expandAll();
    followCurrentRow();
}

void TableView::noteCurrentRow()
{
    const QModelIndex current = currentIndex();
    const QString id = model_->rowIdOf(current);
    if (id.isEmpty()) {
        currentBeforeReload_.reset();
        return;
    }
    currentBeforeReload_ =
        NotedRow{id, selectionModel()->isSelected(current), model_->rowIdOf(rowBeside(current, true)),
                 model_->rowIdOf(rowBeside(current, false))};
    // The keys leave the row unheard until the reload is done. Left on it, they would go to the row before it if the
    // reload took it away, and the view would scroll there, wherever the person had scrolled the list.
    const QSignalBlocker unheard(selectionModel());
    selectionModel()->clearCurrentIndex();
}

void TableView::keepPlaceOver(const QModelIndex& section, int first, int last)
{
    // A row beside the current one that goes too hands the place on to the next row out, which the reload keeps: it
    // takes rows away from the bottom up.
    if (!currentBeforeReload_ || !TableModel::isHeader(section))
        return;
    NotedRow& noted = *currentBeforeReload_;
    for (int row = first; row <= last; ++row) {
        const QString id = model_->rowIdOf(model_->index(row, 0, section));
        if (id == noted.above)
            noted.above = model_->rowIdOf(rowBeside(model_->index(first, 0, section), true));
        else if (id == noted.below)
            noted.below = model_->rowIdOf(rowBeside(model_->index(last, 0, section), false));
    }
}

void TableView::followCurrentRow()
{
    // A row the reload kept, wherever it moved, gets the keys back; one it took away (to put it elsewhere or for good)
    // leaves none current, not the row after it, which nobody chose, and its place to the rows left either side.
    const std::optional<NotedRow> noted = std::exchange(currentBeforeReload_, std::nullopt);
    if (!noted)
        return;
    const QModelIndex row = model_->indexForRowId(noted->id);
    if (!row.isValid()) {
        selectionModel()->clear();
        placeLeft_ = {model_->indexForRowId(noted->above), model_->indexForRowId(noted->below)};
    } else {
        // The list stays where the person scrolled it. Told of the row, the view would scroll to it and work out where
        // it lies to repaint it, measuring every row from those shown to it (a long list's whole length); the keys go
        // to it unheard, and the rows shown are painted afresh.
        const QSignalBlocker unheard(selectionModel());
        selectionModel()->setCurrentIndex(
            row, noted->selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
    }
    viewport()->update();
}

void TableView::rowClicked(const QModelIndex& index)
{
    if (delegate_ && !delegateTookMouse_ && !TableModel::isHeader(index) && (index.flags() & Qt::ItemIsSelectable))
        delegate_->didSelectRowAt(TableModel::indexPathOf(index));
}

std::optional<IndexPath> TableView::deletableRow(const QModelIndex& index) const
{
    if (!delegate_ || !index.isValid() || TableModel::isHeader(index))
        return std::nullopt;
    const IndexPath row = TableModel::indexPathOf(index);
    return delegate_->canEditRowAt(row) ? std::optional<IndexPath>(row) : std::nullopt;
}

bool TableView::deleteRowAt(const QPoint& position)
{
    const auto row = deletableRow(indexAt(position));
    if (!row)
        return false;
    delegate_->commitDeleteRowAt(*row);
    return true;
}

TableItemDelegate* TableView::rowPainter() const
{
    return qobject_cast<TableItemDelegate*>(itemDelegate());
}

std::vector<RowButtonRef> TableView::rowButtons() const
{
    std::vector<RowButtonRef> buttons;
    const TableItemDelegate* painter = rowPainter();
    if (!painter)
        return buttons;
    for (int section = 0; section < model_->rowCount(); ++section) {
        const QModelIndex rows = model_->index(section, 0);
        for (int row = 0; row < model_->rowCount(rows); ++row) {
            const QModelIndex index = model_->index(row, 0, rows);
            for (const TableItemDelegate::RowButton& button : painter->rowButtons(index, visualRect(index)))
                buttons.push_back({index, button.id});
        }
    }
    return buttons;
}

void TableView::setKeyFocus(std::optional<RowButtonRef> button)
{
    TableItemDelegate* painter = rowPainter();
    if (!painter)
        return;
    if (const auto left = painter->keyFocus())
        viewport()->update(visualRect(left->row));
    painter->setKeyFocus(button);
    if (button) {
        scrollTo(button->row);
        viewport()->update(visualRect(button->row));
    }
}

bool TableView::moveKeyFocus(bool forward)
{
    const std::vector<RowButtonRef> buttons = rowButtons();
    const std::optional<RowButtonRef> at = rowPainter() ? rowPainter()->keyFocus() : std::nullopt;
    const auto on = at ? std::find(buttons.begin(), buttons.end(), *at) : buttons.end();
    std::optional<RowButtonRef> to;
    if (on == buttons.end()) // on the rows: forward to the first button
        to = forward && !buttons.empty() ? std::optional(buttons.front()) : std::nullopt;
    else if (forward)
        to = std::next(on) != buttons.end() ? std::optional(*std::next(on)) : std::nullopt;
    else if (on != buttons.begin())
        to = *std::prev(on);
    setKeyFocus(to);
    // Back from the first button the keys stay in the list, on its rows.
    return to || (!forward && on != buttons.end());
}

bool TableView::clickOnlyButtonOf(const QModelIndex& index)
{
    TableItemDelegate* painter = rowPainter();
    if (!painter || !index.isValid() || TableModel::isHeader(index))
        return false;
    const std::vector<TableItemDelegate::RowButton> buttons = painter->rowButtons(index, visualRect(index));
    if (buttons.size() != 1)
        return false;
    painter->clickRowButton(index, buttons.front().id);
    return true;
}

bool TableView::event(QEvent* event)
{
    // Tab and Shift+Tab on the list itself (not in a row's editor) go through its buttons before they leave it.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && moveKeyFocus(!back)) {
            event->accept();
            return true;
        }
    }
    return QTreeView::event(event);
}

void TableView::focusInEvent(QFocusEvent* event)
{
    // Coming back with Shift+Tab from what follows, the keys land on the last button, as they would on the last
    // button widget.
    if (event->reason() == Qt::BacktabFocusReason) {
        if (const std::vector<RowButtonRef> buttons = rowButtons(); !buttons.empty())
            setKeyFocus(buttons.back());
    }
    QTreeView::focusInEvent(event);
}

void TableView::focusOutEvent(QFocusEvent* event)
{
    // The window going to the back, or a menu over it, keeps the button the keys are on.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        viewport()->update();
    } else {
        setKeyFocus(std::nullopt);
    }
    QTreeView::focusOutEvent(event);
}

bool TableView::treeKey(const QKeyEvent& event)
{
    const int key = event.key();
    const bool opens = key == Qt::Key_Right || key == Qt::Key_Plus;
    const bool closes = key == Qt::Key_Left || key == Qt::Key_Minus;
    const QModelIndex current = currentIndex();
    if ((!opens && !closes) || !current.isValid() || TableModel::isHeader(current))
        return false;
    const auto group = static_cast<TableCell::Group>(current.data(TableModel::GroupRole).toInt());
    if (delegate_ && ((opens && group == TableCell::Group::Closed) || (closes && group == TableCell::Group::Open))) {
        delegate_->didToggleGroupAt(TableModel::indexPathOf(current));
        return true;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    // Left goes up to the group the row is in, Right into an open group; neither leaves the rows for the section's
    // header, nor goes anywhere else.
    const auto level = [](const QModelIndex& index) { return index.data(TableModel::IndentationLevelRole).toInt(); };
    if (key == Qt::Key_Left) {
        for (int row = current.row() - 1; row >= 0; --row) {
            const QModelIndex above = current.siblingAtRow(row);
            if (level(above) < level(current)) {
                setCurrentIndex(above);
                break;
            }
        }
    } else if (group == TableCell::Group::Open) {
        const QModelIndex below = current.siblingAtRow(current.row() + 1);
        if (below.isValid() && level(below) > level(current))
            setCurrentIndex(below);
    }
    return true;
}

void TableView::keyPressEvent(QKeyEvent* event)
{
    if (const auto button = rowPainter() ? rowPainter()->keyFocus() : std::nullopt) {
        if (isClickKey(*event)) {
            event->accept();
            rowPainter()->clickRowButton(button->row, button->button);
            return;
        }
        if (!isModifierKey(event->key()))
            setKeyFocus(std::nullopt); // any other key is for the rows
    }
    if (treeKey(*event)) {
        event->accept();
        return;
    }
    // Space on a row with one button clicks it, as it would the button widget it stands for.
    if (event->key() == Qt::Key_Space && isClickKey(*event) && clickOnlyButtonOf(currentIndex())) {
        event->accept();
        return;
    }
    // Return on the current row is a tap on it, so a list is chosen from by keys alone; on a row that is
    // only there for its button, it clicks the button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        event->accept();
        if ((currentIndex().flags() & Qt::ItemIsSelectable) || !clickOnlyButtonOf(currentIndex()))
            rowClicked(currentIndex());
        return;
    }
    // Alt+Up and Alt+Down move a row the model lets move one place within its section.
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if ((event->modifiers() & Qt::AltModifier) && step != 0 && isMovable(currentIndex())) {
        event->accept();
        const IndexPath from = TableModel::indexPathOf(currentIndex());
        const int to = from.row + step;
        if (to >= 0 && to < model_->rowCount(currentIndex().parent()))
            moveRow(from, to);
        return;
    }
    // Nothing goes by one key: Delete offers the row's menu with its delete current, which Return
    // or a click then takes and Escape leaves.
    if (event->key() == Qt::Key_Delete && deletableRow(currentIndex())) {
        event->accept();
        scrollTo(currentIndex());
        const QRect row = visualRect(currentIndex());
        offerDelete(currentIndex(), viewport()->mapToGlobal(QPoint(row.left(), row.bottom())), true);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TableView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // The tree view measures a scroll by the height of the model's first row, the first section's header, and moves
    // nothing at all when that has none (a section without a title): the rows would stay painted where they were
    // while the view counts them elsewhere, and only what is painted again afterwards (a row under the mouse, the
    // row the keys move to) would land where it belongs. The rows are painted afresh instead.
    if ((dx != 0 || dy != 0) && sizeHintForRow(0) == 0)
        viewport()->update();
}

void TableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.isValid())
        placeLeft_ = {};
    QTreeView::currentChanged(current, previous);
}

QModelIndex TableView::rowFrom(QModelIndex at, bool upwards) const
{
    while (TableModel::isHeader(at))
        at = upwards ? indexAbove(at) : indexBelow(at);
    return at;
}

QModelIndex TableView::rowBeside(const QModelIndex& row, bool upwards) const
{
    const int step = upwards ? -1 : 1;
    QModelIndex section = row.parent();
    for (int at = row.row() + step; section.isValid();) {
        if (at >= 0 && at < model_->rowCount(section))
            return model_->index(at, 0, section);
        section = section.siblingAtRow(section.row() + step);
        at = upwards && section.isValid() ? model_->rowCount(section) - 1 : 0;
    }
    return {};
}

QModelIndex TableView::lastItem() const
{
    const QModelIndex section = model_->index(model_->rowCount() - 1, 0);
    const int rows = section.isValid() ? model_->rowCount(section) : 0;
    return rows > 0 ? model_->index(rows - 1, 0, section) : section;
}

QModelIndex TableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex to =
        currentIndex().isValid() ? QTreeView::moveCursor(action, modifiers) : moveFromNoRow(action, modifiers);
    if (!TableModel::isHeader(to))
        return to;
    // A section's header is no row to be on, and one without a title is not even seen: the keys (and the list taking
    // them, which puts them on its first row) pass over it the way they go, or, when no row lies that way (Up from
    // the first row, Page Up to the top), to the nearest row the other way.
    const bool upwards = action == MoveUp || action == MovePageUp || action == MovePrevious;
    if (const QModelIndex row = rowFrom(to, upwards); row.isValid())
        return row;
    if (const QModelIndex row = rowFrom(to, !upwards); row.isValid())
        return row;
    return currentIndex();
}

QModelIndex TableView::moveFromNoRow(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The tree view takes every key to the first row when none is current; End goes to the last.
    if (action == MoveEnd)
        return lastItem();
    const Place& place = placeLeft_;
    if (!place.above.isValid() && !place.below.isValid())
        return QTreeView::moveCursor(action, modifiers);
    // Since a reload took the current row away the keys go on from its place: Down to the row that followed it, Up to
    // the one before it (or, when there is none that way, to the other), Page Up and Page Down a page from there, as
    // from a row standing in its place.
    switch (action) {
    case MoveUp:
        return place.above.isValid() ? place.above : place.below;
    case MoveDown:
        return place.below.isValid() ? place.below : place.above;
    case MovePageUp:
    case MovePageDown: {
        const int top = place.above.isValid() ? visualRect(place.above).bottom() + 1 : visualRect(place.below).top();
        const bool up = action == MovePageUp;
        const QModelIndex at = indexAt(QPoint(0, up ? top - viewport()->height() : top + viewport()->height()));
        return at.isValid() ? at : up ? model_->index(0, 0) : lastItem();
    }
    default:
        return QTreeView::moveCursor(action, modifiers);
    }
}

void TableView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (deletableRow(index))
        offerDelete(index, event->globalPos(), false);
}

void TableView::offerDelete(const QModelIndex& index, const QPoint& globalPosition, bool deleteCurrent)
{
    // The menu shows without a loop of its own; its choice comes back through the action. A
    // row reloaded away meanwhile is not there to delete any more.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPersistentModelIndex row = index;
    QAction* remove = menu->addAction(Localized(QStringLiteral("Удалить")));
    connect(remove, &QAction::triggered, this, [this, row] {
        if (const auto deletable = deletableRow(row))
            delegate_->commitDeleteRowAt(*deletable);
    });
    menu->popup(globalPosition);
    if (deleteCurrent)
        menu->setActiveAction(remove);
}
