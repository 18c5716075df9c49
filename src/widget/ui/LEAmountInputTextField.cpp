/*
 * Routes every key, from the pad or the keyboard, through change. change asks the delegate first
 * and applies the key to Digits. It copies the new text and tells the delegate only when the
 * revision of Digits moved.
 */
#include "widget/ui/LEAmountInputTextField.h"

#include "widget/NumberPadKeys.h"
#include "widget/ui/GridButtonStyle.h"
#include "widget/ui/LEAmountInputTextFieldDelegate.h"

#include <QKeyEvent>

LEAmountInputTextField::LEAmountInputTextField(QWidget* parent)
    : QLineEdit(parent)
{
    // Read-only with strong focus: the field still receives key presses, which keyPressEvent turns
    // into pad keys, but it never edits its text itself.
    setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFrame(false);
    setPlaceholderText(QStringLiteral("0"));
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; font-size: 30px; }")
                      .arg(GridButtonStyle::grey().name()));
}

void LEAmountInputTextField::clearAmount()
{
    change([this] { digits_.clear(); });
}

void LEAmountInputTextField::press(int index)
{
    change([this, index] { NumberPadKeys::press(index, digits_); });
}

void LEAmountInputTextField::change(const std::function<void()>& keys)
{
    if (delegate_ && !delegate_->shouldChangeAmount(*this, digits_.numberValue()))
        return;
    const quint64 before = digits_.revision();
    keys();
    // A key that changes nothing, such as a digit past the ceiling, sets no text and sends no
    // news.
    if (digits_.revision() == before)
        return;
    setText(digits_.stringValue());
    if (delegate_)
        delegate_->didChangeAmount(*this, digits_.numberValue());
}

void LEAmountInputTextField::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<int> index = NumberPadKeys::indexForKey(event->key(), event->text(), decimalSeparator())) {
        press(*index);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
