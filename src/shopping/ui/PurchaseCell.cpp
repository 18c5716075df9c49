#include "shopping/ui/PurchaseCell.h"

#include "foundation/BaseVCCategory.h"
#include "platform/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor green(62, 153, 0);
const QColor grey(49, 49, 49);
const QColor red(200, 3, 3);

QLabel* label(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* shown = new QLabel(text, parent);
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, colour);
    shown->setPalette(palette);
    return shown;
}

} // namespace

PurchaseCell::PurchaseCell(const Purchase& purchase, const QString& currencyName, bool bought, bool editing,
                           std::function<void()> edit, std::function<void()> toExpense)
{
    // The row itself is not transparent for the mouse: that would hide its buttons from a real
    // click too. A press on the row's background or its labels is left unhandled by the row and
    // goes on to the table beneath, which checks the item off or back.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    auto* texts = new QVBoxLayout;
    auto* name = label(purchase.name, bought ? grey : green, this);
    name->setObjectName(QStringLiteral("nameLabel"));
    texts->addWidget(name);
    texts->addWidget(label(purchase.comment, grey, this));
    row->addLayout(texts, 1);
    if (editing) {
        auto* button = new QPushButton(Localized(QStringLiteral("Редактировать")), this);
        button->setObjectName(QStringLiteral("btnEditPurchase"));
        connect(button, &QPushButton::clicked, this, std::move(edit));
        row->addWidget(button);
        return;
    }
    const QStringList sum = BaseVCCategory::makeSumStringArr(purchase.price);
    auto* price = label(sum.value(0) + QStringLiteral(".") + sum.value(1), bought ? red : grey, this);
    price->setObjectName(QStringLiteral("priceLabel"));
    row->addWidget(price);
    row->addWidget(label(BaseVCCategory::makeCurrencySubString(currencyName), grey, this));
    if (bought && toExpense) {
        auto* expense = new QPushButton(Localized(QStringLiteral("в траты")), this);
        expense->setObjectName(QStringLiteral("toExpenseButton"));
        connect(expense, &QPushButton::clicked, this, std::move(toExpense));
        row->addWidget(expense);
    }
}
