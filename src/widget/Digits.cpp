#include "widget/Digits.h"

#include "foundation/AmountRule.h"

Digits::Digits(const QLocale& locale)
    : decimalSeparator_(locale.decimalPoint())
    , groupSeparator_(locale.groupSeparator())
{
}

void Digits::addDigit(int digit)
{
    const QString typed = QString::number(digit);
    switch (state_) {
    case empty:
        if (digit == 0)
            return;
        [[fallthrough]];
    case integerPart:
        if (!append(typed))
            return;
        state_ = integerPart;
        numberValue_ = parsed(digits_);
        stringValue_ = grouped(digits_);
        return;
    case fractionPart:
        if (!append(typed))
            return;
        stringValue_ += typed;
        if (digit != 0)
            numberValue_ = parsed(digits_);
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
        return;
    case integerPart:
        digits_ += decimalSeparator_;
        stringValue_ += decimalSeparator_;
        state_ = fractionPart;
        return;
    case fractionPart:
        addDigit(0); // a second separator stands for a 0
        return;
    }
}

void Digits::clear()
{
    state_ = empty;
    digits_.clear();
    stringValue_ = QString();
    numberValue_.reset();
}

std::optional<double> Digits::amount() const
{
    if (numberValue_ && AmountRule::accepts(*numberValue_))
        return numberValue_;
    return std::nullopt;
}

bool Digits::append(const QString& typed)
{
    if (parsed(digits_ + typed) > AmountRule::ceiling)
        return false;
    digits_ += typed;
    return true;
}

double Digits::parsed(const QString& digits) const
{
    return QString(digits).replace(decimalSeparator_, QStringLiteral(".")).toDouble();
}

QString Digits::grouped(const QString& integerDigits) const
{
    QString text = integerDigits;
    for (qsizetype at = text.size() - 3; at > 0; at -= 3)
        text.insert(at, groupSeparator_);
    return text;
}
