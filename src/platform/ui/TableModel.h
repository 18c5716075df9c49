#pragma once
// The item model behind a table view: sections are the top-level items (their text is the
// header title), rows are their children. `reload` tells the views what changed. A data source
// that names its rows (TableDataSource::rowIdAt) gets row signals: the model keeps what it
// showed and, on a reload, removes the rows that are gone, moves those that changed places,
// inserts the new ones and repaints those whose cell changed, so selection and scroll stay. Any other list is asked
// afresh each time and reset by a reload. A list screen's own model derives from it and is its own data source.
#include "platform/ui/TableDataSource.h"

#include <QAbstractItemModel>

#include <optional>
#include <vector>

class TableModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        DetailTextRole = Qt::UserRole + 1,
        AccessoryRole,
        IsHeaderRole,
        IndentationLevelRole,
        GroupRole,
        DetailColorRole,
        DetailGivesWayRole,
        TextKeptRole,
    };

    explicit TableModel(QObject* parent = nullptr);

    void setDataSource(TableDataSource* dataSource);
    TableDataSource* dataSource() const { return dataSource_; }
    void reload();

    QModelIndex indexForRow(const IndexPath& indexPath) const;
    // The name the data source gave the row at `index`; empty for a header or a row of a list that names none.
    QString rowIdOf(const QModelIndex& index) const;
    // The row of that name, in whichever section; invalid when no row has it.
    QModelIndex indexForRowId(const QString& id) const;
    static bool isHeader(const QModelIndex& index);
    static IndexPath indexPathOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Before every reload, while the rows are still those shown.
    void aboutToReload();
    // After every reload, whether it reset the model or changed it row by row.
    void reloaded();

private:
    struct Row {
        QString id;
        TableCell cell;
    };
    struct Section {
        QString title;
        std::vector<Row> rows;
    };

    // The rows as the data source gives them now; nothing when a row has no id.
    std::optional<std::vector<Section>> namedRows() const;
    // Whether the kept rows become `fresh` by row signals: the same sections and unique ids.
    bool canApply(const std::vector<Section>& fresh) const;
    void applySection(int section, Section& fresh);
    TableCell cellAt(const IndexPath& indexPath) const;
    QVariant cellData(const IndexPath& indexPath, int role) const;

    TableDataSource* dataSource_ = nullptr;
    // What the model shows of a source that names its rows; none for any other.
    std::optional<std::vector<Section>> kept_;
};
