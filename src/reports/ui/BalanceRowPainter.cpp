#include "reports/ui/BalanceRowPainter.h"

#include "platform/ui/TableModel.h"
#include "reports/ui/BalanceModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// Between the arrow and the place's icon.
constexpr int arrowGap = 6;

// The arrow with its top left corner at the origin, in a square of `side`, pointing right, or
// down when `open`: as long as the square and two thirds as deep.
void paintArrow(QPainter& painter, qreal side, bool open, const QColor& color)
{
    const qreal half = side / 2;
    const qreal depth = side * 2 / 3;
    QPainterPath arrow;
    arrow.moveTo(-depth / 2, -half);
    arrow.lineTo(depth / 2, 0);
    arrow.lineTo(-depth / 2, half);
    arrow.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(half, half);
    if (open)
        painter.rotate(90);
    painter.fillPath(arrow, color);
    painter.restore();
}

} // namespace

BalanceRowPainter::BalanceRowPainter(const BalanceModel& model, QAbstractItemView* view)
    : TableItemDelegate(view)
    , model_(model)
{
}

void BalanceRowPainter::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    TableItemDelegate::initStyleOption(option, index);
    const TableCell::Group group =
        TableModel::isHeader(index) ? TableCell::Group::None : model_.groupAt(TableModel::indexPathOf(index).row);
    if (group == TableCell::Group::None)
        return;
    // The letters' height: capitals and the room above them, as the name is drawn.
    const int side = option->fontMetrics.ascent();
    const QIcon icon = option->icon;
    const QSize iconSize = icon.isNull() ? QSize() : option->decorationSize;
    const QSize size(icon.isNull() ? side : side + arrowGap + iconSize.width(), std::max(side, iconSize.height()));
    const qreal pixelRatio = option->widget ? option->widget->devicePixelRatioF() : qApp->devicePixelRatio();
    // The arrow, then the icon as the row would show it.
    const auto picture = [&](const QColor& color, QIcon::Mode mode) {
        QPixmap pixmap(size * pixelRatio);
        pixmap.setDevicePixelRatio(pixelRatio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.translate(0, (size.height() - side) / 2);
        paintArrow(painter, side, group == TableCell::Group::Open, color);
        painter.resetTransform();
        if (!icon.isNull())
            icon.paint(&painter, QRect(QPoint(side + arrowGap, (size.height() - iconSize.height()) / 2), iconSize),
                       Qt::AlignCenter, mode);
        return pixmap;
    };
    // A chosen row's picture is drawn as selected: its arrow in the chosen row's text colour.
    QIcon withArrow(picture(option->palette.color(QPalette::Text), QIcon::Normal));
    withArrow.addPixmap(picture(option->palette.color(QPalette::HighlightedText), QIcon::Selected), QIcon::Selected);
    option->icon = withArrow;
    option->decorationSize = size;
    option->features |= QStyleOptionViewItem::HasDecoration;
}
