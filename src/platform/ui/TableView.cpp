#include "platform/ui/TableView.h"

#include "platform/Localization.h"
#include "platform/ui/TableItemDelegate.h"
#include "platform/ui/TableModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>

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
    connect(model_, &TableModel::reloaded, this, &TableView::layOutSections);
}

void TableView::setDataSource(TableDataSource* dataSource)
{
    model_->setDataSource(dataSource);
}

void TableView::setTableModel(TableModel* model)
{
    disconnect(model_, &TableModel::reloaded, this, &TableView::layOutSections);
    model_ = model;
    setModel(model_);
    connect(model_, &TableModel::reloaded, this, &TableView::layOutSections);
    layOutSections();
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

void TableView::keyPressEvent(QKeyEvent* event)
{
    // Return on the current row is a tap on it, so a list is chosen from by keys alone.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        event->accept();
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
    if (event->key() == Qt::Key_Delete) {
        if (const auto row = deletableRow(currentIndex())) {
            delegate_->commitDeleteRowAt(*row);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void TableView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint position = event->pos();
    if (!deletableRow(indexAt(position)))
        return;
    // The menu shows without a loop of its own; its choice comes back through the action. A
    // row reloaded away meanwhile is not there to delete any more.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPersistentModelIndex row = indexAt(position);
    connect(menu->addAction(Localized(QStringLiteral("Удалить"))), &QAction::triggered, this, [this, row] {
        if (const auto deletable = deletableRow(row))
            delegate_->commitDeleteRowAt(*deletable);
    });
    menu->popup(event->globalPos());
}
