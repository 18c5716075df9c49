#pragma once
// What a typed currency name must be before anything is written: trimmed of blanks at both
// ends, not empty, not the name of another currency of the family (letter case aside), and of a
// length a currency label can carry. Every refusal shows the editor's one message.
#include "store/entities/Currency.h"

#include <optional>
#include <vector>

class CurrencyNameCheck {
public:
    static constexpr int maximumLength = 100;

    // The name to store; nothing when the typed text is refused. `renamedPk` is the currency
    // being renamed, which may keep its own name.
    static std::optional<QString> accepted(const QString& typed, const std::vector<Currency>& family,
                                           std::optional<qint64> renamedPk);
    static QString refusalMessage();
};
