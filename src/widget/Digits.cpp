#include "widget/Digits.h"

#include "foundation/AmountRule.h"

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
        if (fractionDigits_ < keptFractionDigits) {
            fraction_ = fraction_ * 10 + digit;
            ++fractionDigits_;
        }
        digits_ += typed;
        stringValue_ += typed;
        if (digit != 0)
            numberValue_ = value();
        changed();
        return;
    }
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
    integer_ = fraction_ = 0;
    fractionDigits_ = 0;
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
    qint64 scale = 1;
    for (int i = 0; i < fractionDigits_; ++i)
        scale *= 10;
    // Both whole numbers held exactly by a double (10^18 is): their quotient is the correctly
    // rounded value, as reading the decimal text gives it. A longer amount is within a few units
    // of the last place.
    constexpr qint64 exact = qint64(1) << 53;
    if (fraction_ <= exact && integer_ <= (exact - fraction_) / scale)
        return double(integer_ * scale + fraction_) / double(scale);
    return double(integer_) + double(fraction_) / double(scale);
}

QString Digits::grouped() const
{
    QString text = QString::number(integer_);
    for (qsizetype at = text.size() - 3; at > 0; at -= 3)
        text.insert(at, groupSeparator_);
    return text;
}
