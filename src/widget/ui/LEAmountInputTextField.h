#pragma once
// The widget's amount field: it shows what Digits makes of the keys pressed (the placeholder 0
// while nothing is typed) and cannot be edited as text. Pad keys and the keyboard's digits,
// separators and clear keys take the same path, past the delegate's veto and to its news.
#include "widget/Digits.h"

#include <QLineEdit>

#include <functional>
#include <optional>

class LEAmountInputTextFieldDelegate;

class LEAmountInputTextField final : public QLineEdit {
    Q_OBJECT
public:
    explicit LEAmountInputTextField(QWidget* parent = nullptr);

    std::optional<double> amount() const { return digits_.amount(); }
    QString unifiedAmountText() const { return digits_.unifiedAmountText(); }
    QString decimalSeparator() const { return digits_.decimalSeparator(); }
    // Forgets what was typed.
    void clearAmount();
    // One key of the pad (NumberPadKeys); the shown text follows when it changed.
    void press(int index);
    // Not owned; none: every key is taken and nobody is told.
    void setDelegate(LEAmountInputTextFieldDelegate* delegate) { delegate_ = delegate; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void change(const std::function<void()>& keys);

    Digits digits_;
    LEAmountInputTextFieldDelegate* delegate_ = nullptr;
};
