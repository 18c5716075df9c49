/*
 * Builds the calculator key grid and routes every key, whether from a button or from the
 * computer's keyboard through the event filter, into clickKeyboardButton. That method handles the
 * mode key and Done itself. For any other key it asks KeyboardEditRule for the edit, given the
 * field's text, caret or selection and the mode, and changeTextInRange applies the edit only if
 * the delegate allows it. fieldBeginEditing must come first: with no field, every key is ignored.
 */
#include "entry/kit/ui/CustomTextFieldKeyboard.h"

#include "entry/kit/KeyboardEditRule.h"
#include "entry/kit/ui/TextFieldDelegate.h"
#include "platform/Localization.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The Done button shows a localized title instead, so its text never equals this; clicks recognise
// it by pointer.
const QString doneTitle = QStringLiteral("Enter");
const QString insertTitle = QStringLiteral("Ins");
const QString replaceTitle = QStringLiteral("Rep");
// What the computer's keyboard may type into an amount.
const QString typable = QStringLiteral("0123456789.,+-*/%^()");

} // namespace

CustomTextFieldKeyboard::CustomTextFieldKeyboard(ScreenPresenter::Idiom idiom, QWidget* parent)
    : QWidget(parent)
    , idiom_(idiom)
{
    setObjectName(QStringLiteral("amountKeyboard"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    // Four rows of five keys; Done then spans all five columns of a fifth row.
    const QStringList rows[] = {
        {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("/"),
         KeyboardEditRule::deleteForwardTitle()},
        {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("*"),
         KeyboardEditRule::deleteBackwardTitle()},
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("-"), insertTitle},
        {QStringLiteral("0"), QStringLiteral("."), QStringLiteral("()"), QStringLiteral("+"), QStringLiteral("%^")},
    };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < rows[row].size(); ++column)
            addKey(rows[row].at(column), row, column);
    }
    addKey(doneTitle, 4, 0, 5);
}

void CustomTextFieldKeyboard::addKey(const QString& title, int row, int column, int columnSpan)
{
    auto* key = new QPushButton(title == doneTitle ? Localized(QStringLiteral("Готово")) : title, this);
    key->setFocusPolicy(Qt::NoFocus); // the field keeps the focus, and with it its caret
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // As narrow as its title allows, not a push button's usual width: five keys in a row fit a
    // phone's width.
    key->setMinimumWidth(key->fontMetrics().horizontalAdvance(key->text()) + 2 * key->fontMetrics().averageCharWidth());
    // layout() is the grid set up in the constructor.
    static_cast<QGridLayout*>(layout())->addWidget(key, row, column, 1, columnSpan);
    if (title == doneTitle)
        doneKey_ = key;
    if (title == insertTitle)
        insertKey_ = key;
    connect(key, &QPushButton::clicked, this,
            [this, key] { clickKeyboardButton(key == doneKey_ ? doneTitle : key->text()); });
}

QSize CustomTextFieldKeyboard::sizeHint() const
{
    // Tablet keyboards have a fixed size. A phone's keyboard takes its parent's width, or 320
    // without a parent.
    if (idiom_ == ScreenPresenter::Idiom::tablet)
        return {436, 196};
    return {parentWidget() ? parentWidget()->width() : 320, 216};
}

QAbstractButton* CustomTextFieldKeyboard::key(const QString& title) const
{
    // Matches on displayed text, so in replace mode the mode key is found by "Rep", and Done only
    // by its localized title.
    for (QAbstractButton* key : findChildren<QAbstractButton*>()) {
        if (key->text() == title)
            return key;
    }
    return nullptr;
}

void CustomTextFieldKeyboard::fieldBeginEditing(QLineEdit* field, TextFieldDelegate* delegate)
{
    // Stops filtering the previous field, so its key presses no longer edit the new one.
    if (field_ && field_ != field)
        field_->removeEventFilter(this);
    field_ = field;
    delegate_ = delegate;
    field_->installEventFilter(this);
    // Every editing session starts in insert mode.
    setInsert(true);
}

void CustomTextFieldKeyboard::setInsert(bool insert)
{
    isInsert_ = insert;
    insertKey_->setText(insert ? insertTitle : replaceTitle);
}

void CustomTextFieldKeyboard::clickKeyboardButton(const QString& title)
{
    if (!field_)
        return;
    // Ins and Rep both toggle the mode, whichever title the key shows at the moment.
    if (title == insertTitle || title == replaceTitle)
        return setInsert(!isInsert_);
    if (title == doneTitle) {
        if (delegate_)
            delegate_->textFieldShouldReturn(field_);
        return;
    }
    const bool selected = field_->hasSelectedText();
    // With a selection, the edit starts at the selection and covers its length; otherwise it
    // starts at the caret with length zero. For "12+3" with "2+" selected this gives start 1,
    // length 2.
    const KeyboardEditRule::Field state{field_->text(), selected ? field_->selectionStart() : field_->cursorPosition(),
                                        selected ? int(field_->selectedText().size()) : 0};
    // A key for which editFor gives no edit leaves the field unchanged.
    if (const auto edit = KeyboardEditRule::editFor(title, state, isInsert_))
        changeTextInRange(edit->start, edit->length, edit->replacement);
}

void CustomTextFieldKeyboard::changeTextInRange(int start, int length, const QString& replacement)
{
    // The delegate may veto an edit; with no delegate, every edit is applied.
    if (delegate_ &&
        !delegate_->textFieldShouldChangeCharactersInRangeReplacementString(field_, start, length, replacement))
        return;
    field_->setText(field_->text().replace(start, length, replacement));
    // The caret goes right after the inserted text: replacing start 1, length 2 with "5" in "12+3"
    // gives "153" with the caret at 2.
    field_->setCursorPosition(start + int(replacement.size()));
}

bool CustomTextFieldKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    // The field's own keys, and on a tablet the keys the popover holding this keyboard receives.
    // (The type goes first: a field being destroyed still sends its last events through here.)
    if (event->type() != QEvent::KeyPress || !field_)
        return QWidget::eventFilter(watched, event);
    const auto* press = static_cast<QKeyEvent*>(event);
    switch (press->key()) {
    case Qt::Key_Backspace:
        clickKeyboardButton(KeyboardEditRule::deleteBackwardTitle());
        return true;
    case Qt::Key_Delete:
        clickKeyboardButton(KeyboardEditRule::deleteForwardTitle());
        return true;
    case Qt::Key_Insert:
        clickKeyboardButton(insertTitle);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        clickKeyboardButton(doneTitle);
        return true;
    default:
        break;
    }
    const QString typed = press->text();
    // Only single characters listed in typable go through as keys; anything else falls through.
    if (typed.size() == 1 && typable.contains(typed)) {
        clickKeyboardButton(typed);
        return true;
    }
    // Other presses that reach the popover, such as arrows, are forwarded to the field. The
    // field's own presses go on to its default handling.
    if (watched != field_) // caret moves and selections are the field's
        return QCoreApplication::sendEvent(field_, event);
    return QWidget::eventFilter(watched, event);
}
