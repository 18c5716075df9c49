/*
 * Saves a loan in two store steps: debtPlaceForNameLogged resolves the typed name to a debt place,
 * then side builds the outgoing and incoming records and one call adds them linked to each other.
 */
#include "entry/DebtEntry.h"

#include "foundation/Cents.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "store/entities/Record.h"
#include "store/screens/UICoreDataStorage.h"

namespace {

RecordObject side(const DebtEntry::Loan& loan, qint32 place, qint32 counterPlace, double sum)
{
    RecordObject record;
    record.repository_id = place;
    record.category_id = counterPlace;
    record.sum = sum;
    const QString comment = loan.comment.trimmed();
    record.comment = comment.isEmpty() ? Localized(QStringLiteral("Создание долга")) : comment;
    record.currency_id = loan.currencyId;
    record.is_duty = 1;
    record.user_id = currentUserIdentString();
    record.operation_type = Record::transfer;
    record.date = loan.date;
    return record;
}

} // namespace

StoreResult<bool> DebtEntry::save(UICoreDataStorage& storage, const Loan& loan)
{
    const auto debtor = storage.debtPlaceForNameLogged(loan.debtor);
    // A store error is passed up; a lookup that succeeds but yields no place makes save return
    // false with nothing written.
    if (!debtor)
        return debtor.error();
    if (!debtor.value())
        return false;
    const qint32 debt = *debtor.value();
    // When lending, the form's place pays and the debt place receives; when borrowing, the
    // reverse. The amount is rounded once, so the two sides are exact opposites.
    const qint32 fromPlace = loan.lent ? loan.place : debt;
    const qint32 toPlace = loan.lent ? debt : loan.place;
    const double amount = roundToCents(loan.amount);
    const RecordObject from = side(loan, fromPlace, toPlace, -amount);
    const RecordObject to = side(loan, toPlace, fromPlace, amount);
    if (const auto added = storage.addRecordLinksByRecordToAndRecordFrom(to, from); !added)
        return added.error();
    return true;
}
