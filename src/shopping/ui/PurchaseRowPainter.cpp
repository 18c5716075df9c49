/*
 * Paints item rows and the bulk-actions row itself and leaves every other row to
 * TableItemDelegate. rowButtons() decides which buttons a row has and where they sit; paintItem()
 * uses that layout to limit its text, and buttonRect() looks buttons up in it. Presses come from
 * the base class as rowButtonClicked and leave as clicked with a Button. sizeHint() makes item
 * rows tall enough for two lines and sizes the actions row for its text or its buttons.
 */
#include "shopping/ui/PurchaseRowPainter.h"

#include "foundation/BaseVCCategory.h"
#include "platform/Localization.h"
#include "platform/ui/TableModel.h"
#include "shopping/ui/ShoppingListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

#include <numeric>

namespace {

constexpr int sideMargin = 8;
constexpr int topMargin = 2;
constexpr int spacing = 6;
constexpr int actionsMargin = 9;
// The least height of a table row.
constexpr int rowHeight = 36;
const QColor green(62, 153, 0);
const QColor grey(49, 49, 49);
const QColor red(200, 3, 3);

using Button = PurchaseRowPainter::Button;

// allNotBought, and any value outside the enum, reach the last title after the switch.
QString titleOf(Button button)
{
    switch (button) {
    case Button::edit:
        return Localized(QStringLiteral("Редактировать"));
    case Button::toExpense:
        return Localized(QStringLiteral("в траты"));
    case Button::clear:
        return Localized(QStringLiteral("Очистить"));
    case Button::allBought:
        return Localized(QStringLiteral("Все куплено"));
    case Button::allNotBought:
        break;
    }
    return Localized(QStringLiteral("Все не куплено"));
}

// Rows are children of a section row, so the parent's row number is the section.
int sectionOf(const QModelIndex& index)
{
    return index.parent().row();
}

bool isActionsRow(const QModelIndex& index)
{
    // Header rows never count as the actions row.
    return index.isValid() && !TableModel::isHeader(index) && sectionOf(index) == ShoppingListModel::actionsSection;
}

// What the row of bulk actions says in place of its buttons ("Нет покупок"), or nothing.
QString actionsText(const QModelIndex& index)
{
    return index.data().toString();
}

} // namespace

PurchaseRowPainter::PurchaseRowPainter(const ShoppingListModel& model, bool offersExpense, QAbstractItemView* view)
    : TableItemDelegate(view)
    , model_(model)
    , offersExpense_(offersExpense)
    , view_(view)
{
    // The base class reports a button by its int id, which is cast back to Button; those ids come
    // from rowButtons().
    connect(this, &TableItemDelegate::rowButtonClicked, this,
            [this](const QModelIndex& index, int button) { emit clicked(index, Button(button)); });
}

// The size of a push button with this title in the view's style and font, used both to place
// buttons and to size rows.
QSize PurchaseRowPainter::buttonSize(const QString& title) const
{
    QStyleOptionButton option;
    option.initFrom(view_);
    option.text = title;
    return view_->style()->sizeFromContents(QStyle::CT_PushButton, &option,
                                            view_->fontMetrics().size(Qt::TextShowMnemonic, title), view_);
}

std::vector<TableItemDelegate::RowButton> PurchaseRowPainter::rowButtons(const QModelIndex& index,
                                                                         const QRect& rect) const
{
    const bool item = model_.itemAt(index) != nullptr;
    std::vector<Button> buttons;
    // At most one case applies, in this order: in edit mode every item row shows only the edit
    // button; outside it, a bought item shows "в траты" when expenses are offered; the actions row
    // shows its three buttons only when it has no text.
    if (item && model_.isEditing())
        buttons = {Button::edit};
    else if (item && sectionOf(index) == ShoppingListModel::boughtSection && offersExpense_)
        buttons = {Button::toExpense};
    else if (isActionsRow(index) && actionsText(index).isEmpty())
        buttons = {Button::clear, Button::allBought, Button::allNotBought};
    std::vector<RowButton> controls;
    for (Button button : buttons)
        controls.push_back({int(button), titleOf(button), QRect(QPoint(), buttonSize(titleOf(button)))});
    if (controls.empty())
        return controls;
    // An item's button stands at the right edge; the bulk actions together in the middle.
    const int width = std::accumulate(controls.begin(), controls.end(), spacing * (int(controls.size()) - 1),
                                      [](int sum, const RowButton& c) { return sum + c.rect.width(); });
    // An item's buttons end sideMargin inside the right edge (+1 because QRect's right() is
    // inclusive); the actions row centres them, so with centre 200 and width 282 they start at 59.
    int left = item ? rect.right() - sideMargin - width + 1 : rect.center().x() - width / 2;
    for (RowButton& control : controls) {
        control.rect.moveTo(left, rect.center().y() - control.rect.height() / 2);
        left += control.rect.width() + spacing;
    }
    return controls;
}

QRect PurchaseRowPainter::buttonRect(const QModelIndex& index, Button button) const
{
    for (const RowButton& control : rowButtons(index, view_->visualRect(index))) {
        if (control.id == int(button))
            return control.rect;
    }
    // An empty rect means the row has no such button at the moment.
    return {};
}

void PurchaseRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool actions = isActionsRow(index);
    if (!model_.itemAt(index) && !actions) {
        TableItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background as the style draws it, without the model's text; the colours of the
    // texts are the row's own, so a selection is not filled in under them.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.state &= ~QStyle::State_Selected;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    // The painter state is saved so the font and pens set below don't carry over to the next row.
    painter->save();
    painter->setFont(view_->font());
    if (actions) {
        painter->setPen(option.palette.color(QPalette::WindowText));
        painter->drawText(option.rect, Qt::AlignCenter, actionsText(index));
    } else {
        paintItem(painter, option, index);
    }
    paintRowButtons(painter, option, index);
    painter->restore();
}

void PurchaseRowPainter::paintItem(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const Purchase& item = *model_.itemAt(index);
    const bool bought = sectionOf(index) == ShoppingListModel::boughtSection;
    const std::vector<RowButton> controls = rowButtons(index, option.rect);
    const QFontMetrics metrics = view_->fontMetrics();
    // Text stops spacing short of the first button, or sideMargin inside the edge when the row has
    // no button.
    int right = controls.empty() ? option.rect.right() - sideMargin + 1 : controls.front().rect.left() - spacing;
    // In edit mode the edit button takes the price's place, so no price or currency is drawn.
    if (!model_.isEditing()) {
        // The price and the currency, right to left.
        const QString currency = BaseVCCategory::makeCurrencySubString(model_.currencyNameOf(item));
        const QString price = ShoppingListModel::priceText(item.price);
        for (const auto& [text, colour] : {std::pair{currency, grey}, {price, bought ? red : grey}}) {
            const int width = metrics.horizontalAdvance(text);
            painter->setPen(colour);
            painter->drawText(QRect(right - width, option.rect.top(), width, option.rect.height()),
                              Qt::AlignRight | Qt::AlignVCenter, text);
            // Spacing follows only non-empty text, so an empty currency adds no gap before the
            // price.
            right -= width + (width > 0 ? spacing : 0);
        }
    }
    // The name over the comment, the two lines in the middle of the row.
    const int line = metrics.height();
    // With a 16-pixel line the two-line block is 2 × 16 + 6 = 38 high and starts 19 above the
    // centre.
    const int top = option.rect.center().y() - (2 * line + spacing) / 2;
    const int left = option.rect.left() + sideMargin;
    // Clamped so that a crowded row elides the name to nothing instead of getting a negative
    // width.
    const int width = std::max(right - left, 0);
    painter->setPen(bought ? grey : green);
    painter->drawText(QRect(left, top, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(item.name, Qt::ElideRight, width));
    painter->setPen(grey);
    painter->drawText(QRect(left, top + line + spacing, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(item.comment, Qt::ElideRight, width));
}

QSize PurchaseRowPainter::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = TableItemDelegate::sizeHint(option, index);
    const int line = view_->fontMetrics().height();
    // An item row takes the largest of rowHeight, two lines with their margins and, in edit mode,
    // the edit button; for example a 16-pixel line gives max(36, 4 + 32 + 6) = 42.
    if (model_.itemAt(index)) {
        const int button = model_.isEditing() ? buttonSize(titleOf(Button::edit)).height() : 0;
        size.setHeight(std::max({rowHeight, 2 * topMargin + 2 * line + spacing, 2 * topMargin + button}));
    } else if (isActionsRow(index)) {
        const bool saysEmpty = !actionsText(index).isEmpty();
        // The actions row has actionsMargin above and below its text or, when it has no text, a
        // push button.
        size.setHeight(2 * actionsMargin + (saysEmpty ? line : buttonSize(titleOf(Button::clear)).height()));
    }
    return size;
}
