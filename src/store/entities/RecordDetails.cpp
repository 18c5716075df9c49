/*
 * Loads the rows that a Record's account, object and currency relationships point at, then
 * flattens the record and those rows into an ExpenseObject history row. A nil relationship leaves
 * its optional empty, and the row then shows an empty name and id 0 for it.
 */
#include "store/entities/RecordDetails.h"

#include "store/entities/EntityTable.h"

namespace {

template <class E> StoreResult<std::optional<E>> related(SqliteConnection& connection, const RowRef& ref)
{
    // A nil reference queries nothing and counts as success with no row.
    if (!ref)
        return std::optional<E>();
    return EntityTable<E>::byKey(connection, *ref);
}

} // namespace

StoreResult<RecordDetails> RecordDetails::load(SqliteConnection& connection, const Record& record)
{
    // The three reads run in order, and the first store error is returned without reading the
    // rest.
    auto account = related<MyObject>(connection, record.account);
    if (!account)
        return account.error();
    auto object = related<MyObject>(connection, record.object);
    if (!object)
        return object.error();
    auto currency = related<Currency>(connection, record.currency);
    if (!currency)
        return currency.error();
    RecordDetails details{record, std::move(account).value(), std::move(object).value(), std::move(currency).value()};
    return details;
}

ExpenseObject RecordDetails::getExpenseObject() const
{
    ExpenseObject row;
    row.category = object ? object->name : QString();
    row.comment = record.comment;
    row.sum = record.difference;
    row.date = record.operationDate;
    row.time = record.time();
    row.currency = currency ? currency->name : QString();
    row.repository = account ? account->name : QString();
    row.currencyId = currency ? currency->moId : 0;
    row.repositoryId = account ? account->moId : 0;
    // This is the record's own server id, not the related object's.
    row.objectId = record.moId;
    return row;
}
