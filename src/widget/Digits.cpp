#include "widget/Digits.h"

#include "foundation/AmountRule.h"

#include <algorithm>
#include <array>
#include <charconv>

Digits::Digits(const QLocale& locale)
    : decimalSeparator_(locale.decimalPoint())
    , groupSeparator_(locale.groupSeparator())
{
}

void Digits::addDigit(int digit)
{
    const QChar typed(QLatin1Char(char('0' + digit)));
    switch (state_) {
    case empty:
        if (digit == 0)
            return;
        [[fallthrough]];
    case integerPart:
        if (integer_ * 10 + digit > qint64(AmountRule::ceiling))
            return;
        integer_ = integer_ * 10 + digit;
        significant_ += char('0' + digit);
        digits_ += typed;
        state_ = integerPart;
        numberValue_ = double(integer_);
        stringValue_ = grouped();
        changed();
        return;
    case fractionPart:
        // Below the ceiling's whole part no fraction reaches it; at it, any digit but 0 passes it.
        if (digit != 0 && integer_ == qint64(AmountRule::ceiling))
            return;
        // A 0 leaves the value as it is, and so does any digit once one was dropped.
        if (keepFractionDigit(digit))
            numberValue_ = value();
        digits_ += typed;
        stringValue_ += typed;
        changed();
        return;
    }
}

bool Digits::keepFractionDigit(int digit)
{
    ++fractionDigits_;
    if (significant_.size() == keptSignificantDigits) {
        if (digit == 0 || dropped_)
            return false;
        dropped_ = true;
        return true;
    }
    if (digit == 0 && significant_.empty())
        return false; // a leading 0 only moves the digits after it
    significant_ += char('0' + digit);
    keptFractionDigits_ = fractionDigits_;
    return digit != 0;
}

void Digits::addDecimalSeparator()
{
    switch (state_) {
    case empty:
        digits_ = QStringLiteral("0") + decimalSeparator_;
        stringValue_ = digits_;
        state_ = fractionPart;
        changed();
        return;
    case integerPart:
        digits_ += decimalSeparator_;
        stringValue_ += decimalSeparator_;
        state_ = fractionPart;
        changed();
        return;
    case fractionPart:
        addDigit(0); // a second separator stands for a 0
        return;
    }
}

void Digits::clear()
{
    if (state_ == empty)
        return;
    state_ = empty;
    digits_.clear();
    stringValue_ = QString();
    numberValue_.reset();
    integer_ = 0;
    significant_.clear();
    fractionDigits_ = keptFractionDigits_ = 0;
    dropped_ = false;
    changed();
}

std::optional<double> Digits::amount() const
{
    if (numberValue_ && AmountRule::accepts(*numberValue_))
        return numberValue_;
    return std::nullopt;
}

double Digits::value() const
{
    // "<digits>[1]e-<places>": the dropped digits' 1 one place after the kept ones.
    std::array<char, keptSignificantDigits + 16> text{};
    char* const start = text.data();
    char* end = std::copy(significant_.begin(), significant_.end(), start);
    int places = keptFractionDigits_;
    if (dropped_) {
        *end++ = '1';
        ++places;
    }
    *end++ = 'e';
    end = std::to_chars(end, start + text.size(), -places).ptr;
    double read = 0.0;
    // Only a fraction too small for any double is out of range: the ceiling bounds the whole part.
    if (std::from_chars(start, end, read).ec != std::errc())
        return 0.0;
    return read;
}

QString Digits::grouped() const
{
    QString text = QString::number(integer_);
    for (qsizetype at = text.size() - 3; at > 0; at -= 3)
        text.insert(at, groupSeparator_);
    return text;
}
