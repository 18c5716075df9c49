#pragma once
// The widget's amount as it is typed on its number pad: a state machine over digit, separator
// and clear keys that keeps the typed text (`unifiedAmountText`, with the locale's decimal
// separator and no group separators), the text the field shows (`stringValue`: the integer part
// rendered with groups of three, the fraction part as typed) and the value (`numberValue`,
// nothing until a non-zero digit has been typed). A key that would take the value above the
// largest amount is ignored, so the digits stop at that ceiling.
#include <QLocale>
#include <QString>

#include <optional>

class Digits {
public:
    enum State { empty = 0, integerPart = 1, fractionPart = 2 };

    // The separators are the locale's, taken now.
    explicit Digits(const QLocale& locale = QLocale());

    void addDigit(int digit); // 0 to 9
    void addDecimalSeparator();
    void clear();

    State state() const { return state_; }
    QString stringValue() const { return stringValue_; } // null when empty
    std::optional<double> numberValue() const { return numberValue_; }
    QString unifiedAmountText() const { return digits_; }
    QString decimalSeparator() const { return decimalSeparator_; }
    // The value when an amount may be it; nothing otherwise (nothing typed yet, or a fraction
    // too small to be told from 0).
    std::optional<double> amount() const;

private:
    // Appends `typed` to the digits unless their value would pass the ceiling; false then.
    bool append(const QString& typed);
    double parsed(const QString& digits) const;
    QString grouped(const QString& integerDigits) const;

    QString decimalSeparator_;
    QString groupSeparator_;
    State state_ = empty;
    QString digits_;
    QString stringValue_;
    std::optional<double> numberValue_;
};
