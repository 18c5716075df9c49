#pragma once
// Joins the two records of a transfer (type 1) or an exchange (type 2). `record1` is always the
// outgoing (negative) side; deleting a link deletes both of its records (a schema trigger).
#include "store/entities/ChangeMoneyObject.h"
#include "store/entities/MoveMoneyObject.h"
#include "store/entities/RecordDetails.h"
#include "store/entities/RowRef.h"

struct RecordLinks {
    enum Type : qint32 { move = 1, change = 2 };

    qint64 pk = 0;
    qint32 moId = 0;
    qint32 type = 0;
    RowRef record1;
    RowRef record2;
    RowRef family;

    static MoveMoneyObject getMoveMoneyObject(const RecordDetails& record1, const RecordDetails& record2);
    static ChangeMoneyObject getChangeMoneyObject(const RecordDetails& record1, const RecordDetails& record2);
};
