/*
 * Turns a key title and the field's text and selection into one replacement edit; the helpers
 * build each kind, and editFor picks by title: delete titles first, then the empty title, then
 * titles of several characters, then titles of one.
 */
#include "entry/kit/KeyboardEditRule.h"

namespace {

using Edit = KeyboardEditRule::Edit;

Edit replacingSelection(const KeyboardEditRule::Field& field, const QString& with)
{
    return {field.selectionStart, field.selectionLength, with};
}

std::optional<Edit> deletion(const KeyboardEditRule::Field& field, bool forward)
{
    // A selection is deleted whole, whatever the direction.
    if (field.selectionLength > 0)
        return replacingSelection(field, QString());
    const int caret = field.selectionStart;
    // Forward at the text's end, or backward at its start, there is nothing to delete.
    if (forward ? caret >= field.text.size() : caret <= 0)
        return std::nullopt;
    return Edit{forward ? caret : caret - 1, 1, QString()};
}

// At the caret: overwrite the next character in replace mode, else insert.
Edit typed(const KeyboardEditRule::Field& field, const QString& character, bool insertMode)
{
    const int caret = field.selectionStart;
    const bool overwrite = !insertMode && caret < field.text.size();
    return {caret, overwrite ? 1 : 0, character};
}

Edit cycled(const QString& key, const KeyboardEditRule::Field& field, bool insertMode)
{
    if (field.selectionLength > 0)
        return replacingSelection(field, key.left(1));
    const int caret = field.selectionStart;
    // Example: key "abc" with caret 2 in "xa": 'a' is at index 0, so position 1 becomes 'b'; after
    // 'c' the modulo wraps back to 'a'.
    const int index = caret > 0 ? int(key.indexOf(field.text.at(caret - 1))) : -1;
    if (index >= 0)
        return {caret - 1, 1, key.at((index + 1) % key.size())};
    // When the character before the caret is not on the key, the key's first character is typed.
    return typed(field, key.left(1), insertMode);
}

} // namespace

std::optional<KeyboardEditRule::Edit> KeyboardEditRule::editFor(const QString& title, const Field& field,
                                                                bool insertMode)
{
    // Delete titles are tested before the size check, since the backward title has several
    // characters and would otherwise cycle.
    if (title == deleteForwardTitle() || title == deleteBackwardTitle())
        return deletion(field, title == deleteForwardTitle());
    if (title.isEmpty())
        return std::nullopt;
    if (title.size() > 1)
        return cycled(title, field, insertMode);
    if (field.selectionLength > 0)
        return replacingSelection(field, title);
    return typed(field, title, insertMode);
}
