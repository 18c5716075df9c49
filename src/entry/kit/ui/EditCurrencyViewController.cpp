/*
 * Lays out the name field and the apply button. Both a click on the button and Return in the field
 * call applyChange, which hands the text to the delegate and closes the form only when the
 * delegate returns true.
 */
#include "entry/kit/ui/EditCurrencyViewController.h"

#include "entry/kit/ui/EditCurrencyDelegate.h"
#include "platform/Localization.h"
#include "platform/ui/ScreenPresenter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EditCurrencyViewController::EditCurrencyViewController(EditCurrencyDelegate* delegate, const QString& currentName,
                                                       bool renaming, QWidget* parent)
    : ViewController(parent)
    , delegate_(delegate)
    , nameOfCurrency_(new QLineEdit(currentName, this))
    , applyButton_(new QPushButton(Localized(renaming ? QStringLiteral("Изменить") : QStringLiteral("Добавить")), this))
{
    nameOfCurrency_->setObjectName(QStringLiteral("nameOfCurrency"));
    applyButton_->setObjectName(QStringLiteral("applyButton"));
    // Keeps the typed text five pixels off the field's left edge.
    nameOfCurrency_->setTextMargins(5, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameOfCurrency_);
    layout->addWidget(applyButton_);
    // The stretch keeps the field and the button at the top of the form.
    layout->addStretch(1);
    connect(applyButton_, &QPushButton::clicked, this, &EditCurrencyViewController::applyChange);
    connect(nameOfCurrency_, &QLineEdit::returnPressed, this, &EditCurrencyViewController::applyChange);
}

void EditCurrencyViewController::applyChange()
{
    // The text goes to the delegate exactly as typed. The delegate is called without a null check,
    // so the form needs one.
    if (delegate_->setCurrencyName(nameOfCurrency_->text()))
        ScreenPresenter::close(*this);
}
