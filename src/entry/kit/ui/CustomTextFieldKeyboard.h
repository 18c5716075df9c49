#pragma once
// The calculator keyboard of the amount fields, in place of the system's: digits, the point,
// the operators, "()" and "%^" (keys of several characters that cycle in place like a phone
// keypad), "Ins"/"Rep" (insert or replace mode), "Del" and "       ⌫" (delete forward and
// backward) and "Готово". The field is read-only; keys typed on the computer's keyboard go the
// same way as the keyboard's own, and every change is first put to the field's delegate.
// Tablet keyboards are 436 x 196; a phone's spans the screen's width, 216 high.
#include "platform/ui/ScreenPresenter.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class TextFieldDelegate;

class CustomTextFieldKeyboard final : public QWidget {
    Q_OBJECT
public:
    explicit CustomTextFieldKeyboard(ScreenPresenter::Idiom idiom, QWidget* parent = nullptr);

    // The field that began editing becomes the keyboard's, in insert mode. Keys pressed on a
    // widget this keyboard filters (the field, a popover around the keyboard) edit the field.
    void fieldBeginEditing(QLineEdit* field, TextFieldDelegate* delegate);
    QLineEdit* field() const { return field_; }
    bool isInsert() const { return isInsert_; }
    // The key showing `title` ("Готово" for Done), if there is one.
    QAbstractButton* key(const QString& title) const;
    void clickKeyboardButton(const QString& title);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addKey(const QString& title, int row, int column, int columnSpan = 1);
    void changeTextInRange(int start, int length, const QString& replacement);
    void setInsert(bool insert);

    ScreenPresenter::Idiom idiom_;
    QPointer<QLineEdit> field_;
    TextFieldDelegate* delegate_ = nullptr;
    bool isInsert_ = true;
    QAbstractButton* insertKey_ = nullptr;
    QAbstractButton* doneKey_ = nullptr;
};
