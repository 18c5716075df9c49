/*
 * Maps the pad's key indices to titles and to Digits calls, and maps keyboard keys to those same
 * indices, so the pad and the keyboard share one numbering.
 */
#include "widget/NumberPadKeys.h"

#include "widget/Digits.h"

#include <Qt>

QString NumberPadKeys::title(int index, const QString& decimalSeparator)
{
    switch (index) {
    case clearKey:
        return QStringLiteral("C");
    case zeroKey:
        return QStringLiteral("0");
    case separatorKey:
        return decimalSeparator;
    default:
        // Indices 0 to 8 are the keys 1 to 9, so index 4 is titled 5 and adds the digit 5.
        return QString::number(index + 1);
    }
}

void NumberPadKeys::press(int index, Digits& digits)
{
    switch (index) {
    case clearKey:
        digits.clear();
        return;
    case zeroKey:
        digits.addDigit(0);
        return;
    case separatorKey:
        digits.addDecimalSeparator();
        return;
    default:
        digits.addDigit(index + 1);
        return;
    }
}

std::optional<int> NumberPadKeys::indexForKey(int key, const QString& text, const QString& decimalSeparator)
{
    if (key == Qt::Key_Escape || key == Qt::Key_Delete || key == Qt::Key_Backspace)
        return clearKey;
    // Dot and comma both count as the separator whatever the locale, so a keyboard's decimal key
    // works everywhere. The isEmpty test stops a key that types no text from matching.
    if (text == QLatin1String(".") || text == QLatin1String(",") || (!text.isEmpty() && text == decimalSeparator))
        return separatorKey;
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
        const int digit = text[0].unicode() - '0';
        return digit == 0 ? zeroKey : digit - 1;
    }
    return std::nullopt;
}
