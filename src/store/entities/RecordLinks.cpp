#include "store/entities/RecordLinks.h"

namespace {

// The fields both history rows take from the outgoing record.
void fillFromOutgoing(MoveMoneyObject& row, const RecordDetails& from)
{
    row.comment = from.record.comment;
    row.sum = from.record.difference;
    row.currency = from.currency ? from.currency->name : QString();
    row.currencyId = from.currency ? from.currency->moId : 0;
    row.date = from.record.operationDate;
    row.time = from.record.time();
    row.objectId = from.record.moId;
}

} // namespace

MoveMoneyObject RecordLinks::getMoveMoneyObject(const RecordDetails& record1, const RecordDetails& record2)
{
    MoveMoneyObject row;
    fillFromOutgoing(row, record1);
    row.repositoryFrom = record1.account ? record1.account->name : QString();
    row.repositoryFromId = record1.account ? record1.account->moId : 0;
    row.repositoryTo = record2.account ? record2.account->name : QString();
    row.repositoryToId = record2.account ? record2.account->moId : 0;
    return row;
}

ChangeMoneyObject RecordLinks::getChangeMoneyObject(const RecordDetails& record1, const RecordDetails& record2)
{
    ChangeMoneyObject row;
    fillFromOutgoing(row, record1);
    row.sumIn = record2.record.difference;
    row.currencyIn = record2.currency ? record2.currency->name : QString();
    // A zero side has no finite rate; the row shows 0 rather than an infinity or NaN.
    row.exchange = ChangeMoneyObject::rateOf(row.sum, row.sumIn).value_or(0.0);
    return row;
}
