#pragma once
// What a key of the amount keyboard does to the field's text, before the field's delegate is
// asked: "Del" deletes forward and "       ⌫" backward (or the selection); a one-character key
// types its character, overwriting the one after the caret in replace mode; a key of several
// characters cycles, like a phone keypad, through its characters in place of the one before the
// caret. An empty selection at the caret counts as no selection.
#include <QString>

#include <optional>

class KeyboardEditRule {
public:
    struct Field {
        QString text;
        int selectionStart = 0; // the caret when the selection is empty
        int selectionLength = 0;
    };
    // Replace `length` characters from `start` by `replacement`.
    struct Edit {
        int start = 0;
        int length = 0;
        QString replacement;
        friend bool operator==(const Edit&, const Edit&) = default;
    };

    static QString deleteForwardTitle() { return QStringLiteral("Del"); }
    static QString deleteBackwardTitle() { return QStringLiteral("       ⌫"); }

    // Nothing when the key changes nothing (a delete at the end it deletes towards).
    static std::optional<Edit> editFor(const QString& title, const Field& field, bool insertMode);
};
