#pragma once
// A list of sections and rows in the manner of the screens' tables: the owning screen answers
// what to show through a data source, learns of taps through a delegate, and calls `reloadData`
// whenever its data change.
#include "platform/ui/TableDataSource.h"

#include <QTreeView>

class TableItemDelegate;
class TableModel;

class TableView final : public QTreeView {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);

    // Neither is owned; both must outlive the table or be replaced first.
    void setDataSource(TableDataSource* dataSource);
    void setDelegate(TableDelegate* delegate);
    void reloadData();

    TableModel* tableModel() const { return model_; }
    QRect rectForRow(const IndexPath& indexPath) const;

private:
    void layOutSections();
    void rowClicked(const QModelIndex& index);

    TableModel* model_;
    TableItemDelegate* painter_;
    TableDelegate* delegate_ = nullptr;
};
