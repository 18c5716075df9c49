#pragma once
// Which saved balance a record moves when the engine writes it (its import, its removal, its
// late attachment to a place or currency): the given family's row for the record's place and
// currency, for records dated before the start of tomorrow. A record whose place or currency is
// not in the store moves none, as a recount gives it none; it starts to count once both are
// attached. One rule for adding and taking back, so every effect that was added is found again.
#include "store/common/SavedBalanceUpkeep.h"

#include <QDateTime>

#include <optional>

struct EngineBalanceScope {
    std::optional<qint32> familyId; // the family's moId; nothing moves without one
    // Records dated on or after it move nothing. Held in UTC: each record is compared with it,
    // and a local date would look at the system's time zone again for every comparison.
    QDateTime cutOff;

    // For the family, with the cut-off taken from the clock now.
    static EngineBalanceScope forFamily(std::optional<qint32> familyId);

    // The row the record moves; nothing when it moves none.
    std::optional<SavedBalanceUpkeep::Key> keyFor(const Record& record) const;
};
