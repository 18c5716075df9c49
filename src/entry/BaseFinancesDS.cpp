/*
 * Backs an operation entry screen: it keeps the form state and the chosen day's records of the
 * screen's operation type, and resolves currency and object names, icons and existence through the
 * context's lookups. Changing the date reloads the day's records. After a store change, updateData
 * re-resolves the shown currency and place, reloads the day, and ends an edit whose record is
 * gone. Saved selections are read only while remembering() holds. A guarded delete clears the
 * current row, removes the record, then resets the form and reloads the day.
 */
#include "entry/BaseFinancesDS.h"

#include "entry/kit/EditGuard.h"
#include "entry/kit/WriteFailure.h"
#include "foundation/AlertHelper.h"
#include "foundation/BaseVCCategory.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"

#include <algorithm>
#include <cmath>

BaseFinancesDS::BaseFinancesDS(Context context)
    : context_(std::move(context))
{
}

void BaseFinancesDS::setSelectedDate(const QDateTime& date)
{
    form_.selectedDate = date;
    loadHistory();
}

void BaseFinancesDS::stepDate(int days)
{
    setSelectedDate(form_.selectedDate.addDays(days));
}

void BaseFinancesDS::loadHistory()
{
    // A failed query leaves an empty list rather than the previous day's records.
    financeArray_ = context_.storage.getRecordsForDateAndOperationType(form_.selectedDate, operationType())
                        .value_or(std::vector<Record>{});
}

std::vector<BaseFinancesDS::DayTotal> BaseFinancesDS::dayTotals() const
{
    // One sum per currency, in the order each currency first appears: records in currency 5 (-10),
    // 7 (-3), 5 (-2) give [(5, -12), (7, -3)].
    std::vector<std::pair<qint32, double>> sums;
    for (const Record& record : financeArray_) {
        auto found =
            std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == record.currencyID; });
        if (found == sums.end())
            sums.emplace_back(record.currencyID, record.difference);
        else
            found->second += record.difference;
    }
    std::vector<DayTotal> totals;
    for (const auto& [currencyId, sum] : sums)
        totals.push_back(
            {BaseVCCategory::makeCurrencySubString(currencyNameOf(currencyId)), negatesShownAmounts() ? -sum : sum});
    return totals;
}

QString BaseFinancesDS::currencyNameOf(qint32 currencyId) const
{
    auto found = context_.lookups.existentCurrencyByID(currencyId);
    // A failed lookup and a missing currency both give an empty name.
    return found && found.value() ? found.value()->name : QString();
}

QString BaseFinancesDS::objectNameOf(qint32 objectId) const
{
    auto found = context_.lookups.existentMyObjectByID(objectId);
    return found && found.value() ? found.value()->name : QString();
}

QByteArray BaseFinancesDS::objectIconOf(qint32 objectId) const
{
    auto found = context_.lookups.existentMyObjectByID(objectId);
    return found && found.value() ? found.value()->iconData : QByteArray();
}

bool BaseFinancesDS::currencyExists(qint32 currencyId) const
{
    auto found = context_.lookups.existentCurrencyByID(currencyId);
    return found && found.value();
}

bool BaseFinancesDS::objectExists(qint32 objectId) const
{
    auto found = context_.lookups.existentMyObjectByID(objectId);
    return found && found.value();
}

void BaseFinancesDS::setComment(const QString& comment)
{
    form_.comment = comment;
    markInProgress();
    // Row 2 of the parameters table shows the comment; clearing the comment brings back that row's
    // constant text.
    form_.paramsTableSourceData[2] = comment.isEmpty() ? form_.constParamsTableSourceData.value(2) : comment;
}

void BaseFinancesDS::setCurrency(const Currency& currency)
{
    // The choice is stored only while remembering() holds, but it is shown either way.
    if (remembering())
        remember(currencyChoice(), currency.moId);
    showCurrency(currency);
}

void BaseFinancesDS::markInProgress()
{
    // Only a new record counts as in progress; an edit does not.
    if (!form_.isEdit())
        form_.addRecordInProgress = true;
}

void BaseFinancesDS::refreshCurrency()
{
    // A remembered currency that no longer exists falls through to the storage's default currency.
    if (const auto id = remembered(currencyChoice())) {
        auto found = context_.lookups.existentCurrencyByID(*id);
        if (found && found.value())
            return showCurrency(found.value());
    }
    showCurrency(context_.storage.getDefaultCurrency());
}

void BaseFinancesDS::showCurrency(const std::optional<Currency>& currency)
{
    // With no currency, the id becomes 0 and the key and label are cleared.
    form_.currency_id = currency ? currency->moId : 0;
    form_.currencyKey = currency ? std::optional<qint64>(currency->pk) : std::nullopt;
    form_.currencyLabel = currency ? BaseVCCategory::makeCurrencySubString(currency->name) : QString();
}

void BaseFinancesDS::updateData()
{
    followCurrency();
    followPlace();
    loadHistory();
    checkEditingRecord();
}

void BaseFinancesDS::followCurrency()
{
    // The currency is re-read by its stored key; if the refresh fails, the shown currency is
    // cleared.
    if (!form_.currencyKey)
        return;
    Currency currency;
    currency.pk = *form_.currencyKey;
    showCurrency(context_.storage.refreshObject(currency) ? std::optional<Currency>(currency) : std::nullopt);
}

void BaseFinancesDS::followPlace()
{
    form_.repository_id = followedPlace(form_.repository_id, form_.paramsTableSourceData.value(0));
}

qint32 BaseFinancesDS::followedPlace(qint32 id, const QString& shownName)
{
    // An id is kept when it is nothingChosen or still exists. Otherwise the place is looked up by
    // the name shown in row 0, and nothingChosen is used if that lookup fails.
    if (id == FinanceForm::nothingChosen || objectExists(id))
        return id;
    auto byName = context_.storage.getDebitorForName(shownName);
    return byName && byName.value() ? *byName.value() : FinanceForm::nothingChosen;
}

void BaseFinancesDS::checkEditingRecord()
{
    if (!form_.editedRecordKey)
        return;
    // Looked up by its key, not among the day's records: an edit moved to another day is not in
    // the day on screen, yet its record is still there for the Save to change.
    Record edited;
    edited.pk = *form_.editedRecordKey;
    if (context_.storage.refreshObject(edited))
        return;
    // The edited record is gone, so the user is warned and the form is reset through
    // cancelExpense.
    AlertHelper::showAlertFromWithTitleMessage(
        nullptr, Localized(QStringLiteral("Внимание!")),
        Localized(QStringLiteral("Редактируемая запись была изменена на сервере! Редактирование будет прервано.")));
    cancelExpense();
}

std::optional<qint32> BaseFinancesDS::remembered(SavedSelections::Choice choice) const
{
    if (!remembering())
        return std::nullopt;
    const qint32 id = context_.selections.selectedID(choice);
    // A stored 0 means no choice was saved.
    return id == 0 ? std::nullopt : std::optional<qint32>(id);
}

void BaseFinancesDS::remember(SavedSelections::Choice choice, qint32 id)
{
    context_.selections.setSelectedID(choice, id);
}

std::optional<MyObject> BaseFinancesDS::rememberedObject(SavedSelections::Choice choice) const
{
    const auto id = remembered(choice);
    if (!id)
        return std::nullopt;
    auto found = context_.lookups.existentMyObjectByID(*id);
    return found ? found.value() : std::nullopt;
}

QString BaseFinancesDS::shownAmount(double amount)
{
    // Whole amounts drop the decimals: 12.0 gives "12" and 12.5 gives "12.50".
    return QString::asprintf(amount == std::trunc(amount) ? "%.0f" : "%.2f", amount);
}

void BaseFinancesDS::showRemark(const QString& message)
{
    AlertHelper::showAlertFromWithTitleMessage(nullptr, Localized(QStringLiteral("Замечание")), message);
}

bool BaseFinancesDS::commitGuardedDelete(int row, const char* what, const std::function<StoreStatus()>& remove,
                                         const QString& lastAction)
{
    if (!canEditRow(row))
        return false;
    // The guard is built from the synchronization-running flag; when it does not hold, nothing is
    // deleted.
    const EditGuard guard(context_.synchronizationRunning);
    if (!guard)
        return false;
    // The current row is cleared before the removal, so it stays cleared even when the removal
    // fails.
    form_.currentRow = -1;
    if (const StoreStatus removed = remove(); !removed) {
        WriteFailure::show(what, removed.error());
        return false;
    }
    // Only on success: the action is recorded, the form is reset and the day is reloaded.
    addLastAction(lastAction);
    cancelExpense();
    loadHistory();
    return true;
}
