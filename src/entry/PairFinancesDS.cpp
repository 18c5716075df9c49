/*
 * Implements the shared flow of linked-pair tabs. loadHistory builds pairs_ and the finance array
 * in step, so a list row index selects the same pair in both. selectHistoryRow fills the form and
 * keeps the pair's stored values in readWith_. makeRecord then either updates the pair against
 * readWith_ or adds a new one, and afterWrite resets the form and reloads the day. Subclasses
 * supply the link type, the change-log word and the mapping between form and records.
 */
#include "entry/PairFinancesDS.h"

#include "entry/kit/WriteFailure.h"
#include "foundation/BaseVCCategory.h"
#include "foundation/GlobalState.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"

void PairFinancesDS::loadHistory()
{
    pairs_.clear();
    std::vector<Record> outgoing;
    const auto links = context_.storage.getRecordLinksForDateWithType(form_.selectedDate, linkType());
    for (const RecordLinks& link : links.value_or(std::vector<RecordLinks>{})) {
        Pair pair{link, {}, {}};
        for (Record& record : context_.storage.refreshRecordsForLink(link))
            (record.pk == link.record1.value_or(0) ? pair.from : pair.to) = std::move(record);
        // A link missing either record is left out of the list.
        if (pair.from.pk == 0 || pair.to.pk == 0)
            continue;
        outgoing.push_back(pair.from);
        pairs_.push_back(std::move(pair));
    }
    setFinanceArray(std::move(outgoing));
}

QString PairFinancesDS::emptyDayText() const
{
    return {};
}

bool PairFinancesDS::showsReceipt() const
{
    return false;
}

bool PairFinancesDS::negatesShownAmounts() const
{
    return false;
}

void PairFinancesDS::cancelExpense()
{
    setOriginDate();
}

RecordObject PairFinancesDS::side(qint32 place, qint32 counterPlace, qint32 currencyId, double sum,
                                  const QDateTime& date) const
{
    RecordObject record;
    record.repository_id = place;
    record.category_id = counterPlace;
    record.currency_id = currencyId;
    record.sum = sum;
    record.comment = form_.comment.trimmed();
    // Only an exchange link marks its records as currency changes; a transfer writes 0.
    record.isCurrency_change = linkType() == RecordLinks::change ? 1 : 0;
    record.operation_type = operationType();
    record.user_id = currentUserIdentString();
    record.date = date;
    return record;
}

bool PairFinancesDS::makeRecord()
{
    if (form_.isEdit()) {
        const auto links = context_.storage.getRecordLinksForRecord(*form_.editedRecordKey);
        Record outgoing;
        outgoing.pk = links ? links->record1.value_or(0) : 0;
        // A pair that went meanwhile leaves nothing to change: the form starts again.
        if (!links || !context_.storage.refreshObject(outgoing)) {
            afterWrite();
            return true;
        }
        auto [to, from] =
            recordsFromForm(BaseVCCategory::getDateFromDateByDate(readWith_.from.date, form_.selectedDate));
        // A loan edited on the transfers tab stays a loan.
        to.is_duty = from.is_duty = readWith_.from.is_duty;
        // The values read at selection go along with the new ones, so the store writes only what
        // changed. A refused write returns false and keeps the form for another try.
        if (const StoreStatus updated =
                context_.storage.updateRecordLinksLogged(links->pk, readWith_, {to, from}, typeChanged());
            !updated) {
            WriteFailure::show("change a pair", updated.error());
            return false;
        }
        addLastAction(QStringLiteral("updateRecordLinks: %1").arg(typeChanged()));
    } else {
        // A new pair has no earlier date to build on.
        const auto [to, from] = recordsFromForm(BaseVCCategory::getDateFromDateByDate({}, form_.selectedDate));
        if (const auto added = context_.storage.addRecordLinksByRecordToAndRecordFrom(to, from); !added) {
            WriteFailure::show("add a pair", added.error());
            return false;
        }
        addLastAction(QStringLiteral("addRecordLinks: %1").arg(typeChanged()));
    }
    afterWrite();
    return true;
}

void PairFinancesDS::afterWrite()
{
    // cancelExpense resets the form through the tab's own setOriginDate before the day is
    // reloaded.
    cancelExpense();
    loadHistory();
}

void PairFinancesDS::selectHistoryRow(int row)
{
    // Reselecting the row being edited does nothing, so unsaved changes on the form stay.
    if (row < 0 || row >= int(pairs_.size()) || row == form_.currentRow)
        return;
    cancelExpense();
    // This is a copy, so the refreshes below update it rather than the list entry. If either side
    // is gone, the form stays cleared and no row is held.
    Pair pair = pairs_[std::size_t(row)];
    if (!context_.storage.refreshObject(pair.from) || !context_.storage.refreshObject(pair.to))
        return;
    form_.currentRow = row;
    form_.selectedDate = pair.from.operationDate;
    auto currency = context_.lookups.existentCurrencyByID(pair.from.currencyID);
    showCurrency(currency ? currency.value() : std::nullopt);
    form_.comment = pair.from.comment;
    form_.paramsTableSourceData[2] =
        pair.from.comment.isEmpty() ? form_.constParamsTableSourceData.value(2) : pair.from.comment;
    showPair(pair);
    form_.editedRecordKey = pair.from.pk;
    // Stored as To then From, the order recordsFromForm returns and the update expects.
    readWith_ = {pair.to.recordObject(), pair.from.recordObject()};
    form_.addRecordInProgress = false;
}

std::optional<int> PairFinancesDS::heldRow() const
{
    // The edited pair is found by its outgoing record's pk, so the held row follows it after a
    // reload.
    return rowOfEdited(pairs_, [](const Pair& pair) { return pair.from.pk; });
}

bool PairFinancesDS::canEditRow(int row) const
{
    return canDeleteRow(row, int(pairs_.size()));
}

bool PairFinancesDS::commitDelete(int row)
{
    return commitGuardedDelete(
        row, "delete a pair",
        [&] {
            // The pair is removed by its outgoing record's pk, together with this tab's change-log
            // word.
            return context_.storage.removeRecordLinksWithTypeByRecordId(typeChanged(),
                                                                        pairs_[std::size_t(row)].from.pk);
        },
        QStringLiteral("removeRecordLinksWithType: %1").arg(typeChanged()));
}

QString PairFinancesDS::titleOf(const Pair& pair, const QString& what)
{
    // For example "14:05  A → B — rent"; without a comment, the dash part is left off.
    QString text = pair.from.time() + QStringLiteral("  ") + what;
    if (!pair.from.comment.isEmpty())
        text += QStringLiteral(" — ") + pair.from.comment;
    return text;
}

QString PairFinancesDS::amountOf(double amount, qint32 currencyId) const
{
    return BaseVCCategory::makeSumStringArr(amount).join(QLatin1Char('.')) + QLatin1Char(' ') +
        BaseVCCategory::makeCurrencySubString(currencyNameOf(currencyId));
}
