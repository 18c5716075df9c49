#pragma once
// The keys of the widget's number pad, 3 columns by 4 rows, numbered row by row: "1" to "9"
// (0 to 8), clear "C" (9), "0" (10) and the locale's decimal separator (11); what each does to
// the typed amount; and which key a key of the keyboard stands for, so typing goes the same way
// as tapping.
#include <QString>

#include <optional>

class Digits;

class NumberPadKeys {
public:
    static constexpr int columns = 3;
    static constexpr int rows = 4;
    static constexpr int count = columns * rows;
    static constexpr int clearKey = 9;
    static constexpr int zeroKey = 10;
    static constexpr int separatorKey = 11;

    static QString title(int index, const QString& decimalSeparator);
    static void press(int index, Digits& digits);
    // `key` is a Qt::Key, `text` what it types. Digits, "." and "," and the separator, and
    // Escape, Delete and Backspace (clear); nothing for any other key.
    static std::optional<int> indexForKey(int key, const QString& text, const QString& decimalSeparator);
};
