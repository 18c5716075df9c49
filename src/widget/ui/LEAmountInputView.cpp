/*
 * Builds the bordered amount box and wires the pad's key indices to the field's press.
 */
#include "widget/ui/LEAmountInputView.h"

#include "widget/NumberPadKeys.h"
#include "widget/ui/GridButtonStyle.h"
#include "widget/ui/LEAmountInputTextField.h"
#include "widget/ui/LENumberPad.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

LEAmountInputView::LEAmountInputView(QWidget* parent)
    : QFrame(parent)
    , textField_(new LEAmountInputTextField)
    , numberPad_(new LENumberPad(textField_->decimalSeparator()))
{
    setObjectName(QStringLiteral("LEAmountInputView"));
    setStyleSheet(QStringLiteral("#LEAmountInputView { background: white; border: 1px solid %1; border-radius: 4px; }")
                      .arg(GridButtonStyle::lightGrey().name()));
    auto* field = new QHBoxLayout;
    field->setContentsMargins(20, 0, 20, 0);
    field->addWidget(textField_);
    auto* box = new QVBoxLayout(this);
    // The 1-pixel margin keeps the children off the border the style sheet draws.
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
    box->addLayout(field, 1);
    box->addWidget(numberPad_, NumberPadKeys::rows);
    // Focus given to the box goes on to the field, where keyboard keys are read.
    setFocusProxy(textField_);
    connect(numberPad_, &LENumberPad::keyPressed, textField_, &LEAmountInputTextField::press);
}
