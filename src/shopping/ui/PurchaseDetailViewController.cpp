/*
 * Builds the purchase form on one vertical layout and copies every keystroke into purchaseDict_ at
 * once, so add() checks and writes the map rather than the fields. The price takes input only
 * through the amount keyboard: an inline widget on the phone, a popover elsewhere. A currency is
 * picked in SelectCurrencyViewController, which calls back setCurrencyWith. add() runs its checks
 * in a fixed order and hands the map to makePurchase(), which updates or inserts depending on
 * whether the map has an "id" and closes the editor only after a successful write.
 */
#include "shopping/ui/PurchaseDetailViewController.h"

#include "entry/kit/AmountCheck.h"
#include "entry/kit/WriteFailure.h"
#include "entry/kit/ui/AmountFieldOpener.h"
#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "entry/kit/ui/SelectCurrencyViewController.h"
#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "store/screens/UICoreDataStorage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString nameKey = QStringLiteral("name");
const QString priceKey = QStringLiteral("sum_need");
const QString commentKey = QStringLiteral("comment");
const QString currencyNameKey = QStringLiteral("currencyName");
const QSize currencyPickerSize(400, 400);

} // namespace

// readWith_ is declared before purchaseDict_, so it is initialised first and copies the map before
// the map is moved from; swapping the two declarations would leave readWith_ empty.
PurchaseDetailViewController::PurchaseDetailViewController(const ShoppingContext& context, qint32 groupId,
                                                           QVariantMap purchaseDict, QWidget* parent)
    : ViewController(parent)
    , context_(context)
    , readWith_(purchaseDict)
    , purchaseDict_(std::move(purchaseDict))
{
    // Only a new item, given as an empty map, gets the default currency (when the store has one)
    // and a blank name, price and comment, so the fields below start empty instead of reading
    // missing keys.
    if (purchaseDict_.isEmpty()) {
        if (auto currency = context_.storage.getDefaultCurrency()) {
            purchaseDict_.insert(QStringLiteral("sum_currency_id"), currency->moId);
            purchaseDict_.insert(currencyNameKey, currency->name);
        }
        purchaseDict_.insert(nameKey, QString());
        purchaseDict_.insert(priceKey, QString());
        purchaseDict_.insert(commentKey, QString());
    }
    // Whoever saves the item becomes its user.
    purchaseDict_.insert(QStringLiteral("group_id"), groupId);
    // Both inserts replace whatever the opened map held, so an existing item is always written
    // under the list this editor was opened for.
    purchaseDict_.insert(QStringLiteral("user_id"), currentUserIdentString());

    // The layout must be set on this widget before addField(), which appends to layout().
    auto* layout = new QVBoxLayout(this);
    nameField_ = addField(Localized(QStringLiteral("Название")), "nameField", purchaseDict_.value(nameKey).toString());
    nameField_->setClearButtonEnabled(true);
    priceField_ = addField(Localized(QStringLiteral("Цена")), "priceField", purchaseDict_.value(priceKey).toString());
    priceField_->setReadOnly(true); // typed through the amount keyboard
    (new AmountFieldOpener([this] { return priceKeyboard(); }, [this](QLineEdit*) { priceBeginsEditing(); }, this))
        ->watch(*priceField_);
    currencyButton_ = new QPushButton(this);
    currencyButton_->setObjectName(QStringLiteral("currencyButton"));
    currencyButton_->setFlat(true);
    layout->addWidget(currencyButton_);
    showCurrency();
    // Only the phone gets an inline keyboard, hidden until the price is edited; elsewhere
    // keyboard_ stays null and priceBeginsEditing() and priceKeyboard() use the popover instead.
    if (context_.idiom == ScreenPresenter::Idiom::phone) {
        keyboard_ = new CustomTextFieldKeyboard(context_.idiom, this);
        keyboard_->hide();
        layout->addWidget(keyboard_);
    }
    commentField_ =
        addField(Localized(QStringLiteral("Комментарий")), "commentField", purchaseDict_.value(commentKey).toString());
    commentField_->setClearButtonEnabled(true);
    layout->addStretch(1);

    // Every change is kept in the map at once, name and comment without surrounding spaces.
    connect(nameField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { purchaseDict_.insert(nameKey, text.trimmed()); });
    connect(priceField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { purchaseDict_.insert(priceKey, text); });
    connect(commentField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { purchaseDict_.insert(commentKey, text.trimmed()); });
    connect(nameField_, &QLineEdit::returnPressed, this, &PurchaseDetailViewController::add);
    connect(currencyButton_, &QPushButton::clicked, this, &PurchaseDetailViewController::selectCurrency);

    auto* done = new QAction(Localized(QStringLiteral("Готово")), this);
    done->setObjectName(QStringLiteral("doneButton"));
    connect(done, &QAction::triggered, this, &PurchaseDetailViewController::add);
    setRightBarButtons({done});
}

// Appends a centred header and a line edit under it, so the order of the constructor's calls is
// the order of the fields on screen.
QLineEdit* PurchaseDetailViewController::addField(const QString& header, const char* name, const QString& text)
{
    auto* title = new QLabel(header, this);
    title->setAlignment(Qt::AlignCenter);
    auto* field = new QLineEdit(text, this);
    field->setObjectName(QLatin1String(name));
    layout()->addWidget(title);
    layout()->addWidget(field);
    return field;
}

// Shows at most the first three characters of the currency name, for example "Доллар" becomes
// "Дол"; with no currency in the map the button text is empty.
void PurchaseDetailViewController::showCurrency()
{
    QFont font = currencyButton_->font();
    font.setUnderline(true);
    currencyButton_->setFont(font);
    currencyButton_->setText(purchaseDict_.value(currencyNameKey).toString().left(3));
}

void PurchaseDetailViewController::priceBeginsEditing()
{
    if (keyboard_) {
        keyboard_->fieldBeginEditing(priceField_, this);
        keyboard_->show();
    } else {
        keyboardPopoverHolder_.showPopoverToTextField(priceField_, this, *this);
    }
}

CustomTextFieldKeyboard* PurchaseDetailViewController::priceKeyboard() const
{
    return keyboard_ ? keyboard_ : keyboardPopoverHolder_.keyboardView();
}

// Return closes the keyboard; only on the phone does it also save, so on other idioms it just ends
// typing.
bool PurchaseDetailViewController::textFieldShouldReturn(QLineEdit* /*field*/)
{
    dismissKeyBoard();
    if (context_.idiom == ScreenPresenter::Idiom::phone)
        add();
    return true;
}

void PurchaseDetailViewController::dismissKeyBoard()
{
    if (keyboard_)
        keyboard_->hide();
    keyboardPopoverHolder_.dismissPopover();
    priceField_->clearFocus();
}

void PurchaseDetailViewController::selectCurrency()
{
    ScreenPresenter(context_.idiom)
        .show(*this, new SelectCurrencyViewController(this, context_.storage, context_.synchronizationRunning),
              currencyPickerSize, currencyButton_);
}

// Updates the map and the button, then moves focus to the first empty field: the name, else the
// price, else the comment.
void PurchaseDetailViewController::setCurrencyWith(const Currency& currency)
{
    purchaseDict_.insert(QStringLiteral("sum_currency_id"), currency.moId);
    purchaseDict_.insert(currencyNameKey, currency.name);
    showCurrency();
    if (purchaseDict_.value(nameKey).toString().isEmpty())
        nameField_->setFocus();
    else if (purchaseDict_.value(priceKey).toString().isEmpty())
        priceField_->setFocus();
    else
        commentField_->setFocus();
}

// Each check stops the save with an alert and leaves the form as typed, in this order: a price
// above the ceiling, any other refused price, then an empty name. An empty price counts as "0", so
// an item can be saved without a price.
void PurchaseDetailViewController::add()
{
    dismissKeyBoard();
    QString price = purchaseDict_.value(priceKey).toString();
    if (price.isEmpty())
        price = QStringLiteral("0");
    const AmountCheck::Outcome amount = AmountCheck::check(price);
    if (amount.verdict == AmountCheck::Verdict::aboveCeiling) {
        AlertHelper::showAlertFromWithTitleMessage(this, Localized(QStringLiteral("Замечание")),
                                                   AmountCheck::aboveCeilingMessage());
        return;
    }
    if (amount.verdict != AmountCheck::Verdict::accepted) {
        showMessage(2);
        return;
    }
    if (purchaseDict_.value(nameKey).toString().isEmpty()) {
        showMessage(1);
        return;
    }
    // The checked value replaces the typed expression, so the store gets AmountCheck's result
    // rather than the text.
    purchaseDict_.insert(priceKey, amount.value);
    makePurchase();
}

void PurchaseDetailViewController::showMessage(int which)
{
    AlertHelper::showAlertFromWithTitleMessage(
        this, Localized(QStringLiteral("Замечание")),
        Localized(which == 1 ? QStringLiteral("Выберите необходимую категорию затрат")
                             : QStringLiteral("Введите правильное значение стоимости")));
}

void PurchaseDetailViewController::makePurchase()
{
    // An "id" key marks an item already in the store, which is updated from readWith_ to
    // purchaseDict_; without one the map is added as a new item.
    const bool existing = purchaseDict_.contains(QStringLiteral("id"));
    const StoreStatus written = existing ? context_.storage.updatePurchaseByDictionary(readWith_, purchaseDict_)
                                         : context_.storage.addNewPurchaseByDictionary(purchaseDict_);
    // On a failed write the error is shown and the editor stays open with the form unchanged.
    if (!written) {
        WriteFailure::show(existing ? "change a purchase" : "add a purchase", written.error());
        return;
    }
    ScreenPresenter::close(*this);
}
