#pragma once
// The purchase editor: the name, the price (an expression typed on the amount keyboard) with its
// currency, and a comment of one shopping-list item, new or existing. It edits the item's edit
// map and, on "Готово", checks the price and the name, writes the item (the editing user becomes
// its user), tells every screen that data changed and closes; a refused price or name keeps the
// form as typed and writes nothing. An existing item's save hands over the map the editor was
// opened with too: only what the person changed on the form is written, so a change a run wrote
// meanwhile (another member's) stays.
#include "entry/kit/ui/CurrencySelectorDelegate.h"
#include "entry/kit/ui/CustomKeyboardPopoverHolder.h"
#include "entry/kit/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "shopping/ui/ShoppingContext.h"

#include <QVariantMap>

class CustomTextFieldKeyboard;
class QLineEdit;
class QPushButton;

class PurchaseDetailViewController final : public ViewController,
                                           private CurrencySelectorDelegate,
                                           private TextFieldDelegate {
    Q_OBJECT
public:
    // An empty map starts a new item in the default currency.
    PurchaseDetailViewController(const ShoppingContext& context, qint32 groupId, QVariantMap purchaseDict,
                                 QWidget* parent = nullptr);

    const QVariantMap& purchaseDict() const { return purchaseDict_; }
    void add();
    CustomTextFieldKeyboard* priceKeyboard() const;

private:
    void setCurrencyWith(const Currency& currency) override;
    void refreshAfterSync() override { }
    bool textFieldShouldReturn(QLineEdit* field) override;

    QLineEdit* addField(const QString& header, const char* name, const QString& text);
    void showCurrency();
    // The amount keyboard for the price: the phone's below the fields, the tablet's in a popover.
    void priceBeginsEditing();
    void selectCurrency();
    void showMessage(int which);
    void makePurchase();
    void dismissKeyBoard();

    ShoppingContext context_;
    // The item as the editor was opened with it; empty for a new one.
    const QVariantMap readWith_;
    QVariantMap purchaseDict_;
    QLineEdit* nameField_;
    QLineEdit* priceField_;
    QLineEdit* commentField_;
    QPushButton* currencyButton_;
    CustomTextFieldKeyboard* keyboard_ = nullptr;
    CustomKeyboardPopoverHolder keyboardPopoverHolder_;
};
