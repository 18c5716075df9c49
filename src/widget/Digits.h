#pragma once
// The widget's amount as it is typed on its number pad: a state machine over digit, separator
// and clear keys that keeps the typed text (`unifiedAmountText`, with the locale's decimal
// separator and no group separators), the text the field shows (`stringValue`: the integer part
// rendered with groups of three, the fraction part as typed) and the value (`numberValue`,
// nothing until a non-zero digit has been typed). A key that would take the value above the
// largest amount is ignored, so the digits stop at that ceiling.
// A key costs no more however long the amount already is: the texts only grow at their end, the
// integer part (which the ceiling keeps to 13 digits) is the only text rendered whole, and the
// value is read from a bounded run of the typed digits (see keptSignificantDigits) whenever a
// digit that changes it comes. The value is the typed text's decimal value, rounded once.
#include <QLocale>
#include <QString>

#include <optional>
#include <string>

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
    // Counts the changes of `stringValue`, so a caller tells a key that changed the shown text
    // from one that did not without comparing the texts.
    quint64 revision() const { return revision_; }

private:
    // The significant digits the value is read from. A point halfway between two doubles has at
    // most 767 of them, so the digits after these decide the rounding only by being all 0 or
    // not: a single 1 after the kept ones stands for any that are not.
    static constexpr std::size_t keptSignificantDigits = 768;

    // Takes a digit typed after the separator; true when the value is to be read again.
    bool keepFractionDigit(int digit);
    // The kept digits read as one decimal number.
    double value() const;
    QString grouped() const;
    void changed() { ++revision_; }

    QString decimalSeparator_;
    QString groupSeparator_;
    State state_ = empty;
    QString digits_;
    QString stringValue_;
    std::optional<double> numberValue_;
    qint64 integer_ = 0; // the integer part's value
    std::string significant_; // the typed digits from the first non-zero one, at most keptSignificantDigits
    int fractionDigits_ = 0; // the fraction digits typed
    int keptFractionDigits_ = 0; // those up to the last digit of significant_
    bool dropped_ = false; // a non-zero digit came after significant_ was full
    quint64 revision_ = 0;
};
