/*
 * Computes the cell rectangles for the widget's grids from a size and a cell count, with share
 * giving each cell's length once the 1-pixel gaps are taken off. A count of zero or less yields no
 * cells.
 */
#include "widget/GridCells.h"

namespace {

// floor((length − (count − 1) × spacing) / count), for lengths that may be smaller than the gaps.
int share(int length, int count)
{
    // Example: a length of 200 with a count of 3 leaves 198 free, so each share is 66. A length of
    // 1 with a count of 3 leaves -1 and gives 0.
    const int free = length - (count - 1) * GridCells::spacing;
    return free <= 0 ? 0 : free / count;
}

} // namespace

std::vector<QRect> GridCells::padKeys(const QSize& pad, int columns, int rows)
{
    std::vector<QRect> keys;
    if (columns <= 0 || rows <= 0)
        return keys;
    const int width = share(pad.width(), columns);
    const int height = share(pad.height(), rows) + 1;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            keys.emplace_back(column * (width + spacing), row * (height + spacing), width, height);
    }
    return keys;
}

std::vector<QRect> GridCells::operationRows(const QSize& view, int rows)
{
    std::vector<QRect> cells;
    if (rows <= 0)
        return cells;
    const int height = share(view.height(), rows);
    for (int row = 0; row < rows; ++row) {
        const bool last = row == rows - 1;
        cells.emplace_back(0, row * (height + spacing), view.width(),
                           last ? view.height() - height * (rows - 1) : height);
    }
    return cells;
}
