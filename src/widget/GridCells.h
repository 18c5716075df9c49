#pragma once
// Where the widget's grids put their cells, 1 pixel apart so the grey behind shows as lines.
// The number pad: every key floor((width − gaps) / columns) wide and floor((height − gaps) /
// rows) + 1 high. The operation buttons, one column: every row floor((height − gaps) / rows)
// high but the last, which takes the height less the other rows (its gaps not taken off, so
// it may reach past the bottom edge and be cut there).
#include <QRect>
#include <QSize>

#include <vector>

class GridCells {
public:
    static constexpr int spacing = 1;

    // Row by row.
    static std::vector<QRect> padKeys(const QSize& pad, int columns, int rows);
    // Top to bottom.
    static std::vector<QRect> operationRows(const QSize& view, int rows);
};
