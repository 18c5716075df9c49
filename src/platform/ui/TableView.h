#pragma once
// A list of sections and rows in the manner of the screens' tables: the owning screen answers
// what to show through a data source, learns of taps through a delegate, and calls `reloadData`
// whenever its data change. Return on the current row taps it; the keys pass over the sections' headers, and the list
// taking them puts them on its first row. A row the delegate lets edit is
// deleted from its context menu (shown without a loop of its own), which the Delete key opens
// too, with the delete current, so that Return takes it and Escape leaves the row; nothing is
// deleted by one key. The delegate is asked again when the delete is chosen. The current row is the one the person
// chose: in a list whose rows are named (TableDataSource::rowIdAt) it follows its row when a reload moves it, also
// into another section, and a reload that takes the row away leaves none current, never the row that took its place
// (nor does the following, or the row going, scroll the list); the keys then go on from its place: Up and Down to the
// rows left before and after it, Page Up and Page Down a page from it, Home and End to the first and last row. A press
// on a row's group button toggles the group instead of selecting the row, and so do Right or + on a closed group and
// Left or - on an open one, as in a tree (where Left otherwise goes to the row's group, and Right into an open group).
// A press and release that the item delegate takes (a button it paints in a row) are no tap on the row. The keys reach
// those buttons as they reach button widgets: Tab goes from the rows to each button in turn, row by row, and on out of
// the list (Shift+Tab back), and Return, Enter or Space clicks the button the keys are on; on a row with one button,
// Space clicks it, and so does Return when the row itself cannot be tapped. A row its model lets move
// (Qt::ItemIsDragEnabled) is dragged with the mouse (pressed, moved beyond the drag distance, released over another row
// of its section) or moved one place with Alt+Up and Alt+Down, and the model is asked to move it (`moveRows`); such a
// drag is no tap, and a reload ends it undropped. Qt's own drag and drop is not used: it runs a loop of its own, and a
// change of the store delivered inside it would reload the rows under the drag.
#include "platform/ui/RowButtonHold.h"
#include "platform/ui/TableDataSource.h"

#include <QPersistentModelIndex>
#include <QTreeView>

#include <optional>
#include <vector>

class TableItemDelegate;
class TableModel;

class TableView final : public QTreeView {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);

    // Neither is owned; both must outlive the table or be replaced first.
    void setDataSource(TableDataSource* dataSource);
    // Shows a list's own model instead of the table's (one that reads its data and follows its
    // changes itself); not owned, it must outlive the table.
    void setTableModel(TableModel* model);
    void setDelegate(TableDelegate* delegate);
    // Makes the table the whole of `screen`, edge to edge, answered by `dataSource` and
    // `delegate` (for a screen that is one list).
    void fillScreen(QWidget* screen, TableDataSource* dataSource, TableDelegate* delegate);
    void reloadData();

    TableModel* tableModel() const { return model_; }
    QRect rectForRow(const IndexPath& indexPath) const;
    // Viewport coordinates of the row's group button (whether or not the row has one).
    QRect groupButtonRectForRow(const IndexPath& indexPath) const;
    // The context menu's delete, for the row under `position` (viewport coordinates); false
    // when the row offers none.
    bool deleteRowAt(const QPoint& position);

    using QTreeView::edit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // The row at `index` when the delegate lets it be deleted.
    std::optional<IndexPath> deletableRow(const QModelIndex& index) const;
    // The row's menu, offering its delete, at `globalPosition`; with `deleteCurrent` the delete is
    // the entry the keys are on.
    void offerDelete(const QModelIndex& index, const QPoint& globalPosition, bool deleteCurrent);
    std::optional<IndexPath> groupButtonAt(const QPoint& position) const;
    // Whether the model lets the row at `index` move.
    static bool isMovable(const QModelIndex& index);
    // Where in its section the row dragged from `from` lands when released at `position`: the
    // row there, or `from` itself off its section.
    int dropTarget(const IndexPath& from, const QPoint& position) const;
    // Asks the model to move the row `from` to the place `to` of its section.
    void moveRow(const IndexPath& from, int to);
    // Lays the sections out after each reload of `model` and keeps the keys on their row over it; with `follow` false,
    // no more (a model given up).
    void followReloadsOf(TableModel* model, bool follow);
    void layOutSections();
    // The current row's name before a reload (the keys leaving it meanwhile), then the keys put back on that row
    // wherever the reload left it, or on none when it took the row away; the rows beside it that the reload takes away
    // too hand its place on to the next ones out (`keepPlaceOver`, told of rows about to go from `section`).
    void noteCurrentRow();
    void keepPlaceOver(const QModelIndex& section, int first, int last);
    void followCurrentRow();
    // The first row from `at` on, upwards or downwards, passing over the sections' headers; invalid when none.
    QModelIndex rowFrom(QModelIndex at, bool upwards) const;
    // The model's row before (after) `row`, in its section or the nearest one with rows that way; invalid when none.
    QModelIndex rowBeside(const QModelIndex& row, bool upwards) const;
    // The list's last row, or the last section's header when that has none.
    QModelIndex lastItem() const;
    // Where a key takes the keys when no row is current.
    QModelIndex moveFromNoRow(CursorAction action, Qt::KeyboardModifiers modifiers);
    void rowClicked(const QModelIndex& index);
    // Left, Right, + and - on the current row as in a tree: a group opened or closed, or the keys moved to the
    // row's group or into its open group; false when the key is not one of those the tree takes there.
    bool treeKey(const QKeyEvent& event);

    // The item delegate, when it is one of ours (one that may paint buttons in rows).
    TableItemDelegate* rowPainter() const;
    // Every button painted in the rows, row by row from the top, each row's from the left.
    std::vector<RowButtonRef> rowButtons() const;
    // Moves the keys to the button after (before) the one they are on, from the rows to the first button, or back
    // from the first to the rows; false when the keys leave the list that way (on past the last button, or back from
    // the rows).
    bool moveKeyFocus(bool forward);
    void setKeyFocus(std::optional<RowButtonRef> button);
    // Clicks the one button of the row at `index`; false when it has none or several.
    bool clickOnlyButtonOf(const QModelIndex& index);

    TableModel* model_;
    TableItemDelegate* painter_;
    TableDelegate* delegate_ = nullptr;
    // The row a press landed on that may be dragged, where the press was, and whether the mouse
    // has since moved far enough to make it a drag.
    std::optional<IndexPath> dragFrom_;
    QPoint dragStart_;
    bool dragging_ = false;
    // Whether the item delegate took the mouse press or release under way.
    bool delegateTookMouse_ = false;
    // The row the keys were on as a reload began, whether it was selected, and the rows before and after it.
    struct NotedRow {
        QString id;
        bool selected = false;
        QString above;
        QString below;
    };
    std::optional<NotedRow> currentBeforeReload_;
    // The rows left either side of the current row that a reload took away, for as long as no row is current since.
    struct Place {
        QPersistentModelIndex above;
        QPersistentModelIndex below;
    };
    Place placeLeft_;
};
