#pragma once
// The widget's column of template buttons, drawn from a data source: one row each, 1 pixel
// apart on a light grey ground, in a bordered box with rounded corners (row heights from
// GridCells). `reloadData` makes the rows again, icons included; `reload` only sets the titles
// again. A tap reports the row.
#include <QFrame>

#include <vector>

class OperationsCollectionViewCell;
class OperationsViewDataSource;

class OperationsView final : public QFrame {
    Q_OBJECT
public:
    explicit OperationsView(QWidget* parent = nullptr);

    void setDataSource(const OperationsViewDataSource* dataSource);
    void reloadData();
    void reload();

    int numberOfRows() const { return int(cells_.size()); }
    OperationsCollectionViewCell* cell(int row) const { return cells_.at(std::size_t(row)); }

signals:
    void didSelectButtonAtIndex(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutCells();

    const OperationsViewDataSource* dataSource_ = nullptr;
    std::vector<OperationsCollectionViewCell*> cells_;
};
