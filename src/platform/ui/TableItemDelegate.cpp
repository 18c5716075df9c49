#include "platform/ui/TableItemDelegate.h"

#include "platform/ui/TableDataSource.h"
#include "platform/ui/TableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int accessoryWidth = 20;
constexpr int groupButtonWidth = 36;
constexpr int margin = 8;

// Closed groups point at their title, open ones down at their rows.
QString groupMark(int group)
{
    switch (static_cast<TableCell::Group>(group)) {
    case TableCell::Group::Closed:
        return QStringLiteral("▸");
    case TableCell::Group::Open:
        return QStringLiteral("▾");
    case TableCell::Group::None:
        break;
    }
    return {};
}

QString accessoryMark(int accessory)
{
    switch (static_cast<TableCell::Accessory>(accessory)) {
    case TableCell::Accessory::Checkmark:
        return QStringLiteral("✓");
    case TableCell::Accessory::DisclosureIndicator:
        return QStringLiteral("›");
    case TableCell::Accessory::None:
        break;
    }
    return {};
}
} // namespace

TableItemDelegate::TableItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

TableItemDelegate::ShownTexts TableItemDelegate::shownTexts(const QStyleOptionViewItem& option,
                                                            const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QFontMetrics& metrics = cell.fontMetrics;
    const QRect area = textArea(option, index);
    // The title's own width with its icon and margins, as the style lays the cell out.
    const int titleWidth = QStyledItemDelegate::sizeHint(option, index).width();
    const int titleFrame = titleWidth - metrics.horizontalAdvance(cell.text);
    ShownTexts shown;
    shown.detail = index.data(TableModel::DetailTextRole).toString();
    if (!shown.detail.isEmpty() && index.data(TableModel::DetailGivesWayRole).toBool()) {
        // A setting's value: what it begins with says the most (an address's scheme, host and port).
        shown.detail = area.width() - titleWidth > margin
            ? metrics.elidedText(shown.detail, Qt::ElideRight, area.width() - titleWidth - margin)
            : QString();
    }
    const int detailWidth = textWidth(metrics, shown.detail);
    shown.detailRect = QRect(area.right() + 1 - detailWidth, option.rect.top(), detailWidth, option.rect.height());
    // The title up to the detail, a margin short of it.
    const int titleRoom = shown.detail.isEmpty() ? area.width() + margin : area.width() - detailWidth;
    shown.title = metrics.elidedText(cell.text, cell.textElideMode,
                                     titleRoom - (shown.detail.isEmpty() ? 0 : margin) - titleFrame);
    // What says when the row is stays, even where the title is short of room.
    const QString kept = cell.text.left(index.data(TableModel::TextKeptRole).toInt());
    if (!shown.title.startsWith(kept))
        shown.title = kept.size() < cell.text.size() ? kept + QStringLiteral("…") : kept;
    shown.titleRect =
        QRect(area.left(), option.rect.top(), std::max(titleRoom, titleFrame + metrics.horizontalAdvance(shown.title)),
              option.rect.height());
    return shown;
}

int TableItemDelegate::textWidth(const QFontMetrics& metrics, const QString& text)
{
    // A text of several lines is as wide as its widest line.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QRect TableItemDelegate::textArea(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const bool mark = !accessoryMark(index.data(TableModel::AccessoryRole).toInt()).isEmpty();
    const bool group = !groupMark(index.data(TableModel::GroupRole).toInt()).isEmpty();
    const int indent = index.data(TableModel::IndentationLevelRole).toInt() * indentationPerLevel;
    return option.rect.adjusted(margin / 2 + indent, 0,
                                -(margin + (mark ? accessoryWidth : 0) + (group ? groupButtonWidth : 0)), 0);
}

void TableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (TableModel::isHeader(index)) {
        paintHeader(painter, option, index);
        return;
    }
    // An amount is shown whole and the title takes the room left; a setting's value gives way to it.
    const ShownTexts shown = shownTexts(option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    // The row's background, its highlight and the frame of the keys cover the whole row, the detail's part too.
    QStyleOptionViewItem row = cell;
    row.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
    row.text.clear();
    row.icon = QIcon();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);
    // Over them the title as shown rather than as stored, with its icon, drawn as the base class draws a cell.
    cell.text = shown.title;
    cell.rect = shown.titleRect;
    cell.state &= ~QStyle::State_HasFocus;
    cell.backgroundBrush = Qt::NoBrush;
    cell.palette.setBrush(QPalette::Highlight, Qt::transparent);
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    painter->save();
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    QRect right = option.rect.adjusted(0, 0, -margin, 0);
    if (const QString group = groupMark(index.data(TableModel::GroupRole).toInt()); !group.isEmpty()) {
        painter->drawText(groupButtonRect(option.rect), Qt::AlignCenter, group);
        right.adjust(0, 0, -groupButtonWidth, 0);
    }
    if (const QString mark = accessoryMark(index.data(TableModel::AccessoryRole).toInt()); !mark.isEmpty())
        painter->drawText(right, Qt::AlignRight | Qt::AlignVCenter, mark);
    if (!shown.detail.isEmpty()) {
        if (const QVariant color = index.data(TableModel::DetailColorRole); color.isValid())
            painter->setPen(color.value<QColor>());
        painter->drawText(shown.detailRect, Qt::AlignRight | Qt::AlignVCenter, shown.detail);
    }
    painter->restore();
}

void TableItemDelegate::paintHeader(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QString title = index.data().toString();
    if (title.isEmpty())
        return;
    painter->save();
    painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->restore();
}

QRect TableItemDelegate::groupButtonRect(const QRect& cellRect)
{
    return QRect(cellRect.right() - groupButtonWidth + 1, cellRect.top(), groupButtonWidth, cellRect.height());
}

QSize TableItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (TableModel::isHeader(index))
        return index.data().toString().isEmpty() ? QSize(size.width(), 0) : size + QSize(0, margin);
    const int wanted = tableDelegate_ ? tableDelegate_->heightForRowAt(TableModel::indexPathOf(index)) : 0;
    size.setHeight(wanted > 0 ? wanted : qMax(size.height() + margin, 36));
    // A detail of several lines (sums in several currencies) makes the row as tall as its lines.
    const QString detail = index.data(TableModel::DetailTextRole).toString();
    if (const auto lines = detail.count(QLatin1Char('\n')) + 1; lines > 1)
        size.setHeight(std::max(size.height(), int(lines) * option.fontMetrics.lineSpacing() + margin));
    return size;
}

std::vector<TableItemDelegate::RowButton> TableItemDelegate::rowButtons(const QModelIndex& /*index*/,
                                                                        const QRect& /*cellRect*/) const
{
    return {};
}

void TableItemDelegate::paintRowButtons(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    for (const RowButton& button : rowButtons(index, option.rect))
        hold_.paint(painter, option.widget, button.rect, button.title, index, button.id);
}

bool TableItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    // A double click is a second press, as on a button widget.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    std::optional<int> hit;
    if (mouse->button() == Qt::LeftButton) {
        for (const RowButton& button : rowButtons(index, option.rect)) {
            if (button.rect.contains(mouse->position().toPoint()))
                hit = button.id;
        }
    }
    // The button is drawn pressed while held.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const auto repaint = [view](const QModelIndex& row) {
        if (view && row.isValid())
            view->viewport()->update(view->visualRect(row));
    };
    repaint(hold_.row());
    if (press) {
        // A press on a button holds it down; any other press belongs to the row.
        if (!hit) {
            hold_.drop();
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
        hold_.press(index, *hit);
        repaint(index);
        return true;
    }
    // The release after a press on a button is the button's, wherever it lands; on the same
    // button of the same row it is a click.
    if (!hold_.button())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (hold_.release(index, hit))
        emit rowButtonClicked(index, *hit);
    return true;
}
