/*
 * Makes one cell per data-source row, wires each click to its row index, and lays the cells out
 * from GridCells inside the frame on every resize. reload only refreshes the titles on the cells
 * already there.
 */
#include "widget/ui/OperationsView.h"

#include "widget/GridCells.h"
#include "widget/ui/GridButtonStyle.h"
#include "widget/ui/OperationsCollectionViewCell.h"
#include "widget/ui/OperationsViewDataSource.h"

OperationsView::OperationsView(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("OperationsView"));
    // Ground and border share the light grey, so the 1-pixel gaps between the white cells read as
    // lines.
    setStyleSheet(QStringLiteral("#OperationsView { background: %1; border: 1px solid %1; border-radius: 4px; }")
                      .arg(GridButtonStyle::lightGrey().name()));
}

void OperationsView::setDataSource(const OperationsViewDataSource* dataSource)
{
    dataSource_ = dataSource;
    reloadData();
}

void OperationsView::reloadData()
{
    // Later, not now: the tap that led here may still be running in one of them.
    for (OperationsCollectionViewCell* cell : cells_) {
        // Hidden at once, since deletion waits for the event loop.
        cell->hide();
        cell->deleteLater();
    }
    cells_.clear();
    const int rows = dataSource_ ? dataSource_->numberOfRowsInOperationsView() : 0;
    for (int row = 0; row < rows; ++row) {
        auto* cell = new OperationsCollectionViewCell(this);
        cell->setTitle(dataSource_->operationsViewButtonTitle(row));
        cell->setIcon(dataSource_->operationsViewButtonImage(row));
        connect(cell, &QPushButton::clicked, this, [this, row] { emit didSelectButtonAtIndex(row); });
        cell->show();
        cells_.push_back(cell);
    }
    layOutCells();
}

void OperationsView::reload()
{
    // The row count comes from the existing cells, not from the data source. Cells exist only
    // after a reloadData with a data source set, so dataSource_ is set here.
    for (int row = 0; row < numberOfRows(); ++row)
        cell(row)->setTitle(dataSource_->operationsViewButtonTitle(row));
}

void OperationsView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layOutCells();
}

void OperationsView::layOutCells()
{
    const QRect inside = contentsRect();
    const std::vector<QRect> rows = GridCells::operationRows(inside.size(), numberOfRows());
    for (std::size_t row = 0; row < cells_.size(); ++row)
        cells_[row]->setGeometry(rows[row].translated(inside.topLeft()));
}
