#pragma once
// The widget's amount as it is typed on its number pad: a state machine over digit, separator
// and clear keys that keeps the typed text (`unifiedAmountText`, with the locale's decimal
// separator and no group separators), the text the field shows (`stringValue`: the integer part
// rendered with groups of three, the fraction part as typed) and the value (`numberValue`,
// nothing until a non-zero digit has been typed). A key that would take the value above the
// largest amount is ignored, so the digits stop at that ceiling.
// A key costs the same however long the amount already is: the value is kept as whole numbers
// beside the texts, which only grow at their end, and nothing is read or rendered again from the
// start. The integer part, which the ceiling keeps to 13 digits, is the only text rendered whole.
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
    // Counts the changes of `stringValue`, so a caller tells a key that changed the shown text
    // from one that did not without comparing the texts.
    quint64 revision() const { return revision_; }

private:
    // The fraction digits the value is read from; later ones change it by less than 10^-18,
    // far below a cent and below what a double holds beside a whole part.
    static constexpr int keptFractionDigits = 18;

    // The value of the digits as a decimal reading of them gives it.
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
    qint64 fraction_ = 0; // the first kept fraction digits as a whole number
    int fractionDigits_ = 0; // how many of them (up to keptFractionDigits)
    quint64 revision_ = 0;
};
