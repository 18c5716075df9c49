/*
 * Draws each history row from the SmsHistoryRow that rowAt_ returns and sizes the row to fit it:
 * first the style's background, then the date on the left and the sum on the right of a fixed
 * first line, then the message wrapped beneath. paint and heightFor use the same margins, font and
 * wrap flags, so the measured height matches what is drawn.
 */
#include "smsimport/ui/SmsHistoryRowPainter.h"

#include "foundation/ui/LightFont.h"
#include "platform/ui/TableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The first line and the margins around the text.
constexpr int chrome = 26;
constexpr int sideMargins = 6;
constexpr int topMargin = 2;
const QColor messageColour(85, 85, 85);
constexpr int messageFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

constexpr int messagePointSize = 12;

} // namespace

SmsHistoryRowPainter::SmsHistoryRowPainter(RowAt rowAt, QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , rowAt_(std::move(rowAt))
    , view_(view)
{
}

void SmsHistoryRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Headers, and rows the model's current rows do not reach yet, draw nothing; sizeHint gives
    // them a height of 0.
    const SmsHistoryRow* shown = TableModel::isHeader(index) ? nullptr : rowAt_(index.row());
    if (!shown)
        return;
    const SmsHistoryRow& row = *shown;
    // The row's background and selection as the style draws them, without the model's text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Text and icon are cleared so the style paints only the background and selection, not the
    // model's own text under the custom drawing.
    background.text.clear();
    background.icon = QIcon();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const QRect area = option.rect.adjusted(sideMargins / 2, topMargin, -sideMargins / 2, -topMargin);
    // With chrome 26 and topMargin 2, the first line is 22 high; the message starts below it, and
    // the remaining 2 of chrome is the bottom margin.
    const QRect firstLine(area.left(), area.top(), area.width(), chrome - 2 * topMargin);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->drawText(firstLine, Qt::AlignLeft | Qt::AlignVCenter, row.date);
    painter->setPen(row.summaColor.isValid() ? row.summaColor : option.palette.color(QPalette::WindowText));
    painter->drawText(firstLine, Qt::AlignRight | Qt::AlignVCenter, row.summa);
    painter->setFont(lightFont(messagePointSize));
    painter->setPen(messageColour);
    painter->drawText(area.adjusted(0, firstLine.height(), 0, 0), messageFlags, row.message);
    painter->restore();
}

QSize SmsHistoryRowPainter::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const
{
    // The width comes from the view's viewport, not from option, so the height follows the list's
    // current width.
    const int width = view_->viewport()->width();
    const SmsHistoryRow* row = TableModel::isHeader(index) ? nullptr : rowAt_(index.row());
    return {width, row ? heightFor(*row, width) : 0};
}

int SmsHistoryRowPainter::heightFor(const SmsHistoryRow& row, int width)
{
    // Measures at the width minus both side margins, but never below 1, inside a very tall bound
    // so the wrapped text is never cut short. For example, a 320-wide list measures the text at
    // 314.
    const QRect text =
        QFontMetrics(lightFont(messagePointSize))
            .boundingRect(QRect(0, 0, std::max(width - sideMargins, 1), 100000), messageFlags, row.message);
    return text.height() + chrome;
}
