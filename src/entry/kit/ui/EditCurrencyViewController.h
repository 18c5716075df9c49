#pragma once
// The form that takes a currency's name, to add a currency or rename one. "Добавить" or
// "Изменить" hands the typed name to the picker, which checks and stores it; the form closes
// once it is stored and stays as typed when it is refused.
#include "platform/ui/ViewController.h"

class EditCurrencyDelegate;
class QLineEdit;
class QPushButton;

class EditCurrencyViewController final : public ViewController {
    Q_OBJECT
public:
    EditCurrencyViewController(EditCurrencyDelegate* delegate, const QString& currentName, bool renaming,
                               QWidget* parent = nullptr);

    QLineEdit* nameOfCurrency() const { return nameOfCurrency_; }
    QPushButton* applyButton() const { return applyButton_; }

private:
    void applyChange();

    EditCurrencyDelegate* delegate_;
    QLineEdit* nameOfCurrency_;
    QPushButton* applyButton_;
};
