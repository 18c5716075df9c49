#pragma once
// The item model behind a table view: sections are the top-level items (their text is the
// header title), rows are their children. Everything is asked of the data source each time,
// so the model holds no copy that could go stale; `reload` tells the views to ask again.
#include "platform/ui/TableDataSource.h"

#include <QAbstractItemModel>

class TableModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        DetailTextRole = Qt::UserRole + 1,
        AccessoryRole,
        IsHeaderRole,
        IndentationLevelRole,
        GroupRole,
        DetailColorRole,
    };

    explicit TableModel(QObject* parent = nullptr);

    void setDataSource(TableDataSource* dataSource);
    TableDataSource* dataSource() const { return dataSource_; }
    void reload();

    QModelIndex indexForRow(const IndexPath& indexPath) const;
    static bool isHeader(const QModelIndex& index);
    static IndexPath indexPathOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant cellData(const IndexPath& indexPath, int role) const;

    TableDataSource* dataSource_ = nullptr;
};
