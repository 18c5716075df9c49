#pragma once
// Checks the answer of one call, as folded from its result element, before anything of it is
// stored: a revision is a non-negative integer of at most 18 digits; an object id a positive
// 32-bit integer; a reference to an object such an id or one of the "none" marks 0 and -1; a
// user named by an ident string a real user; a date a real "yyyy-MM-dd HH:mm:ss" date; a record's
// operation type one of the four the store knows; an amount cents that a double holds exactly,
// within the largest amount (AmountText); a rate a finite number; a name, comment or flag a text,
// never markup in its place; a list holds dictionaries; no two records of a record list have one
// id or come under one key. One wrong field makes the whole answer unusable: storing the rest would move the run on
// with a half-applied reply.
// Answers of the calls that store nothing of theirs (right access, deletion, text parsing) are not
// looked at here.
#include "sync/protocol/records/ReplyProblem.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <unordered_set>

class ReplyValidator {
public:
    // Nothing when the answer to that request kind may be used; otherwise what is wrong with it.
    static std::optional<ReplyProblem> problemIn(qint32 requestKind, const QVariant& answer);
    // The ids of the records met so far, for a reader that meets the items one at a time.
    using SeenIds = std::unordered_set<qint32>;
    // The same for one dictionary of a list answer, the `index`th (from 0), for a reader that
    // meets the items one at a time; `seen` gains the item's id.
    static std::optional<ReplyProblem> problemInItem(qint32 requestKind, const QVariantMap& item, qsizetype index,
                                                     SeenIds& seen);
};
