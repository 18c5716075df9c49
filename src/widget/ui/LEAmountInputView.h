#pragma once
// The bordered white box of the widget's amount entry: the amount field (a quarter of the
// height, 20 pixels in from the sides) above the number pad, whose keys go to the field.
#include <QFrame>

class LEAmountInputTextField;
class LENumberPad;

class LEAmountInputView final : public QFrame {
    Q_OBJECT
public:
    explicit LEAmountInputView(QWidget* parent = nullptr);

    LEAmountInputTextField* textField() const { return textField_; }
    LENumberPad* numberPad() const { return numberPad_; }

private:
    LEAmountInputTextField* textField_;
    LENumberPad* numberPad_;
};
