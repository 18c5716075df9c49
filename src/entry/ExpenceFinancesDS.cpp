/*
 * Drives the expenses tab: a form of place, category (or a debtor's name while lending) and
 * comment, checked by spendClick and written by makeRecord. The write is one of four: a new
 * record, a change of the held record, an expense that consumes a purchase, or a loan through
 * DebtEntry. choices and texts gather the tab's remembered-choice keys and words, and signedSum
 * gives the sign of saved amounts. selectHistoryRow loads a day row into the form for editing and
 * keeps the stored record as readWith_. Each successful write ends in afterWrite or in lendMoney's
 * reset, which restores the default form and reloads the day.
 */
#include "entry/ExpenceFinancesDS.h"

#include "entry/DebtEntry.h"
#include "entry/kit/AmountCheck.h"
#include "entry/kit/WriteFailure.h"
#include "foundation/AlertHelper.h"
#include "foundation/BaseVCCategory.h"
#include "foundation/Days.h"
#include "foundation/GlobalState.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"

#include <utility>

namespace {

// The comment row's placeholder, shown whenever the form has no comment.
QString defaultCommentRow()
{
    return Localized(QStringLiteral("Добавить тег или коммент"));
}

} // namespace

ExpenceFinancesDS::ExpenceFinancesDS(Context context)
    : BaseFinancesDS(std::move(context))
{
}

// --- Choices -----------------------------------------------------------------------------------

ExpenceFinancesDS::Choices ExpenceFinancesDS::choices() const
{
    using C = SavedSelections::Choice;
    // The keys under which this tab remembers its place, category and currency; refreshRepository,
    // refreshCategory and currencyChoice all read them from here.
    return {C::expensesPlace, C::expensesCategory, C::expensesCurrency};
}

ExpenceFinancesDS::Texts ExpenceFinancesDS::texts() const
{
    // In field order: the category row's placeholder, the debtor row's title, the empty-day text,
    // and the remarks for codes 1 and 2 of showMessage.
    return {Localized(QStringLiteral("Без категории")), Localized(QStringLiteral("Кому")),
            Localized(QStringLiteral("нет трат")), Localized(QStringLiteral("Выберите необходимую категорию затрат")),
            Localized(QStringLiteral("Введите правильное значение суммы расхода"))};
}

SavedSelections::Choice ExpenceFinancesDS::currencyChoice() const
{
    return choices().currency;
}

qint32 ExpenceFinancesDS::operationType() const
{
    return Record::expense;
}

double ExpenceFinancesDS::signedSum(double amount) const
{
    // Expenses are stored negative, so an entered 250 is saved as −250; selectHistoryRow negates
    // it back through negatesShownAmounts.
    return -amount;
}

bool ExpenceFinancesDS::showsReceipt() const
{
    return true;
}

bool ExpenceFinancesDS::negatesShownAmounts() const
{
    return true;
}

QString ExpenceFinancesDS::emptyDayText() const
{
    return texts().emptyDay;
}

void ExpenceFinancesDS::refreshRepository()
{
    std::optional<MyObject> place = rememberedObject(choices().place);
    if (!place)
        place = context_.storage.getDefaultWallet();
    form_.repository_id = place ? place->moId : FinanceForm::nothingChosen;
    // Unlike the category, a missing place leaves constant row 0 as setOriginDate set it, so the
    // row keeps its placeholder while repository_id is nothingChosen.
    if (place)
        form_.constParamsTableSourceData[0] = place->name;
}

void ExpenceFinancesDS::refreshCategory()
{
    std::optional<MyObject> category = rememberedObject(choices().category);
    if (!category)
        category = context_.storage.getDefaultCategory();
    showCategory(category, texts().defaultCategoryRow);
}

void ExpenceFinancesDS::showCategory(const std::optional<MyObject>& category, const QString& fallback)
{
    // With no category the id is nothingChosen, which spendClick refuses with message 1, and the
    // row shows the fallback text.
    form_.category_id = category ? category->moId : FinanceForm::nothingChosen;
    form_.constParamsTableSourceData[1] = category ? category->name : fallback;
}

void ExpenceFinancesDS::setRepository(const MyObject& place)
{
    if (remembering())
        remember(choices().place, place.moId);
    // Only the shown row changes; the constant row keeps the remembered or default place that
    // Cancel and an idle data change restore.
    form_.repository_id = place.moId;
    form_.paramsTableSourceData[0] = place.name;
    markInProgress();
}

void ExpenceFinancesDS::setCategory(const MyObject& category)
{
    if (remembering())
        remember(choices().category, category.moId);
    form_.category_id = category.moId;
    form_.paramsTableSourceData[1] = category.name;
    markInProgress();
}

// --- The form ----------------------------------------------------------------------------------

void ExpenceFinancesDS::setOriginDate()
{
    form_.constParamsTableSourceData = {Localized(QStringLiteral("Личный кошелек")), texts().defaultCategoryRow,
                                        defaultCommentRow()};
    form_.sumString.clear();
    form_.comment.clear();
    form_.editedRecordKey.reset();
    form_.currentRow = -1;
    // Lending is switched off here, so Cancel also leaves the loan mode and drops its debtor name.
    form_.lending = false;
    form_.whomWho.clear();
    form_.addRecordInProgress = false;
    refreshCurrency();
    refreshRepository();
    refreshCategory();
    // Copied last, because refreshRepository and refreshCategory write their names into the
    // constant rows set at the top.
    form_.paramsTableSourceData = form_.constParamsTableSourceData;
}

void ExpenceFinancesDS::cancelExpense()
{
    setOriginDate();
    // Cleared after the reset, so a cancelled form no longer removes the purchase on its next
    // save.
    purchase_id_ = 0;
}

std::vector<BaseFinancesDS::ParamRow> ExpenceFinancesDS::paramRows() const
{
    // While lending, the second row asks for the debtor's name instead of the category.
    return {ParamRow::place, form_.lending ? ParamRow::whomWho : ParamRow::category, ParamRow::comment};
}

void ExpenceFinancesDS::updateData()
{
    // An edit or a loan keeps its choices as they are; only a category the store no longer holds
    // has its row text emptied, while its id stays as it was.
    if (form_.isEdit() || form_.lending) {
        if (form_.category_id == FinanceForm::nothingChosen || !objectExists(form_.category_id))
            form_.paramsTableSourceData[1].clear();
    } else {
        // A new operation with anything entered keeps its choices, whether or not they are
        // remembered; a row whose object went (and a form with nothing entered) takes the
        // remembered or default choice again.
        const bool entered = checkIsEditRecord();
        // A renumbered place is found again by its shown name; when no place has that name the id
        // becomes nothingChosen, and the remembered or default place replaces it below.
        form_.repository_id = followedPlace(form_.repository_id, form_.paramsTableSourceData.value(0));
        if (!entered || form_.repository_id == FinanceForm::nothingChosen) {
            refreshRepository();
            form_.paramsTableSourceData[0] = form_.constParamsTableSourceData[0];
        }
        if (!entered || !objectExists(form_.category_id)) {
            refreshCategory();
            form_.paramsTableSourceData[1] = form_.constParamsTableSourceData[1];
        }
    }
    BaseFinancesDS::updateData();
}

void ExpenceFinancesDS::showMessage(int code) const
{
    static const QString placeMessage = QStringLiteral("Выберите место хранения");
    static const QString currencyMessage = QStringLiteral("Выберите валюту");
    static const QString dateMessage = QStringLiteral("Выберите дату");
    const Texts t = texts();
    // Codes 1 and 2 take this tab's texts, 3 and 4 take fixed remarks, and any other code takes
    // the date remark.
    const QString message = code == 1 ? t.message1
        : code == 2                   ? t.message2
        : code == 3                   ? Localized(placeMessage)
        : code == 4                   ? Localized(currencyMessage)
                                      : Localized(dateMessage);
    showRemark(message);
}

// --- Save --------------------------------------------------------------------------------------

BaseFinancesDS::SaveStep ExpenceFinancesDS::spendClick()
{
    const AmountCheck::Outcome amount = AmountCheck::check(form_.sumString);
    // The normalised text is written back before any verdict is read, so the field shows what was
    // checked even when Save is refused.
    form_.sumString = amount.normalizedText;
    if (amount.verdict == AmountCheck::Verdict::invalid) {
        showMessage(2);
        return SaveStep::refused;
    }
    if (amount.verdict == AmountCheck::Verdict::aboveCeiling) {
        showRemark(AmountCheck::aboveCeilingMessage());
        return SaveStep::refused;
    }
    // A currency id of 0 is refused before the store is asked.
    if (form_.currency_id == 0 || !currencyExists(form_.currency_id)) {
        showMessage(4);
        return SaveStep::refused;
    }
    // A loan skips the category check and the place check below; spendLoan checks the debtor's
    // name and applies its own future-date test.
    if (form_.lending)
        return spendLoan(amount.value);
    if (form_.category_id == FinanceForm::nothingChosen) {
        showMessage(1);
        return SaveStep::refused;
    }
    form_.sumString = QString::asprintf("%.2f", amount.value);
    // From the end of today on, e.g. at any time tomorrow, the screen asks first, and its "Да"
    // calls makeRecord directly.
    if (form_.selectedDate >= endOfDay(Clock::shared().now()))
        return SaveStep::askFutureDate;
    if (!objectExists(form_.repository_id)) {
        showMessage(3);
        return SaveStep::refused;
    }
    return makeRecord() ? SaveStep::saved : SaveStep::failed;
}

RecordObject ExpenceFinancesDS::recordFromForm(const QDateTime& date) const
{
    RecordObject record;
    record.category_id = form_.category_id;
    // A null comment is replaced by an empty one, so the record gets an empty rather than a null
    // comment.
    record.comment = form_.comment.isNull() ? QString(QLatin1String("")) : form_.comment;
    record.currency_id = form_.currency_id;
    // Choosing the debt category marks the record as debt even outside the loan flow.
    record.is_duty = form_.category_id == FinanceForm::debtCategory ? 1 : 0;
    record.repository_id = form_.repository_id;
    record.user_id = currentUserIdentString();
    record.date = date;
    record.sum = signedSum(form_.sumString.toDouble());
    record.operation_type = operationType();
    return record;
}

bool ExpenceFinancesDS::makeRecord()
{
    // The screen's "Да" after a loan's future-date question also lands here, so the loan path is
    // chosen before any edit or add.
    if (form_.lending)
        return lendMoney();
    if (form_.isEdit()) {
        Record stored;
        // isEdit must imply a held key here, since the key is dereferenced.
        stored.pk = *form_.editedRecordKey;
        // A record that went meanwhile leaves nothing to change: the form starts again on the
        // day as it now is.
        if (!context_.storage.refreshObject(stored)) {
            cancelExpense();
            loadHistory();
            return false;
        }
        const QDateTime date = BaseVCCategory::getDateFromDateByDate(readWith_.date, form_.selectedDate);
        // updateRecordLogged receives both the record as it was read and the new values built from
        // the form.
        if (const StoreStatus updated =
                context_.storage.updateRecordLogged(stored.pk, readWith_, recordFromForm(date), typeChanged());
            !updated) {
            WriteFailure::show("change a record", updated.error());
            return false;
        }
        addLastAction(QStringLiteral("updateRecord"));
    } else {
        const QDateTime date = BaseVCCategory::getDateFromDateByDate({}, form_.selectedDate);
        const RecordObject record = recordFromForm(date);
        // With a purchase attached, the one add call also removes that purchase; otherwise this is
        // a plain logged add.
        const auto added = purchase_id_ != 0
            ? context_.storage.addNewRecordLoggedRemovingPurchase(record, typeChanged(), purchase_id_)
            : context_.storage.addNewRecordLogged(record, typeChanged());
        if (!added) {
            WriteFailure::show("add a record", added.error());
            return false;
        }
        // exchange clears the purchase id and reports whether one was set; e.g. 42 gives true and
        // leaves 0, so the screen learns once, through takePurchaseSaved.
        purchaseSaved_ = std::exchange(purchase_id_, 0) != 0;
        addLastAction(QStringLiteral("addNewRecord"));
    }
    // A failed write has already returned above without touching the form, so the entry survives
    // for another try.
    afterWrite();
    return true;
}

void ExpenceFinancesDS::afterWrite()
{
    const QDateTime now = Clock::shared().now();
    // Saving on today's page moves the selected time to now, so the next operation of today takes
    // the current time; another day keeps its chosen time.
    if (BaseVCCategory::isSameDayDateAndDate(form_.selectedDate, now))
        form_.selectedDate = now;
    setOriginDate();
    loadHistory();
}

// --- The day's records ----------------------------------------------------------------------------

void ExpenceFinancesDS::selectHistoryRow(int row)
{
    // A row out of range, or the row already selected, is ignored, so tapping the open row does
    // not throw away its edits.
    if (row < 0 || row >= int(financeArray().size()) || row == form_.currentRow)
        return;
    // The form is reset first, dropping any unsaved entry and any pending purchase; then the row
    // is read fresh from the store, and if it is gone the form stays at its default.
    cancelExpense();
    Record record = financeArray()[std::size_t(row)];
    if (!context_.storage.refreshObject(record))
        return;
    form_.currentRow = row;
    if (record.operationDate.isValid())
        form_.selectedDate = record.operationDate;
    // A currency the store no longer has shows as none.
    auto currency = context_.lookups.existentCurrencyByID(record.currencyID);
    showCurrency(currency ? currency.value() : std::nullopt);
    form_.comment = record.comment;
    form_.paramsTableSourceData[2] = record.comment.isEmpty() ? defaultCommentRow() : record.comment;
    form_.category_id = record.objectId;
    form_.paramsTableSourceData[1] = objectNameOf(record.objectId);
    form_.repository_id = record.accountId;
    form_.paramsTableSourceData[0] = objectNameOf(record.accountId);
    // Shown positive: a stored −250 shows as 250, and a whole amount shows without decimals.
    form_.sumString = shownAmount(negatesShownAmounts() ? -record.difference : record.difference);
    form_.editedRecordKey = record.pk;
    // Kept for makeRecord: its date feeds the changed record's date, and it is the old side passed
    // to updateRecordLogged.
    readWith_ = record.recordObject();
}

std::optional<int> ExpenceFinancesDS::heldRow() const
{
    return rowOfEdited(financeArray(), [](const Record& record) { return record.pk; });
}

bool ExpenceFinancesDS::canEditRow(int row) const
{
    // While a row is held, only that row may be deleted; otherwise any row of the day list may.
    return canDeleteRow(row, int(financeArray().size()));
}

bool ExpenceFinancesDS::commitDelete(int row)
{
    // The lambda is the one store write; it removes the row's record under the tab's change-log
    // word.
    return commitGuardedDelete(
        row, "delete a record",
        [&] { return context_.storage.removeRecordLogged(financeArray()[std::size_t(row)].pk, typeChanged()); },
        QStringLiteral("removeRecord"));
}

// --- A purchase made an expense -----------------------------------------------------------------

void ExpenceFinancesDS::setPurchaseForMakeRecord(qint32 purchaseId)
{
    // An unknown purchase changes nothing and attaches nothing.
    const std::optional<Purchase> purchase = context_.storage.getPurchase(purchaseId);
    if (!purchase)
        return;
    purchase_id_ = purchaseId;
    QString comment = purchase->name;
    // Name and comment are joined with ". " only when both are present, e.g. "Milk" and "2 l" give
    // "Milk. 2 l"; an empty result leaves the comment row untouched.
    if (!comment.isEmpty() && !purchase->comment.isEmpty())
        comment += QStringLiteral(". ");
    comment += purchase->comment;
    if (!comment.isEmpty())
        setComment(comment);
    // A price of 0 leaves the amount empty rather than showing "0.00".
    form_.sumString = purchase->price == 0 ? QString() : QString::asprintf("%.2f", purchase->price);
    Currency currency;
    currency.pk = purchase->currency.value_or(0);
    // The currency is applied only when the purchase names one and its store row still exists.
    if (purchase->currency && context_.storage.refreshObject(currency))
        setCurrency(currency);
}

bool ExpenceFinancesDS::takePurchaseSaved()
{
    // Reports, once, that the last save consumed a purchase, then resets the flag.
    return std::exchange(purchaseSaved_, false);
}

// --- Loans ---------------------------------------------------------------------------------------

bool ExpenceFinancesDS::lendsOut() const
{
    return true;
}

void ExpenceFinancesDS::switchLend()
{
    // Leaving loan mode drops the typed name; the category chosen before stays for the switch
    // back.
    form_.lending = !form_.lending;
    if (!form_.lending)
        form_.whomWho.clear();
}

void ExpenceFinancesDS::selectLendWithName(const QString& name)
{
    form_.whomWho = name;
    form_.lending = true;
}

std::optional<QDateTime> ExpenceFinancesDS::takeLoanDay()
{
    // The day of the last saved loan, handed out once and then cleared.
    return std::exchange(loanDay_, std::nullopt);
}

BaseFinancesDS::SaveStep ExpenceFinancesDS::spendLoan(double amount)
{
    // Trimmed before the check, so a name made only of spaces is refused.
    form_.whomWho = form_.whomWho.trimmed();
    if (form_.whomWho.isEmpty()) {
        showRemark(Localized(QStringLiteral("Введите название долгового счета")));
        return SaveStep::refused;
    }
    form_.sumString = QString::asprintf("%.2f", amount);
    // A loan asks from this very moment on, not from the end of today as the other operations.
    if (!(form_.selectedDate < Clock::shared().now()))
        return SaveStep::askFutureDate;
    return lendMoney() ? SaveStep::saved : SaveStep::failed;
}

bool ExpenceFinancesDS::lendMoney()
{
    // The amount text was set to two decimals by spendLoan, and DebtEntry rounds it to cents
    // again.
    const DebtEntry::Loan loan{lendsOut(),
                               form_.repository_id,
                               form_.whomWho,
                               form_.sumString.toDouble(),
                               form_.currency_id,
                               form_.comment,
                               BaseVCCategory::getDateFromDateByDate({}, form_.selectedDate)};
    const StoreResult<bool> saved = DebtEntry::save(context_.storage, loan);
    if (!saved) {
        WriteFailure::show("save a loan", saved.error());
        return false;
    }
    // false with no error means no debt place could be had under the name, so nothing was written
    // and the form stays as it was.
    if (!saved.value()) {
        AlertHelper::showAlertFromWithTitleMessage(
            nullptr, Localized(QStringLiteral("Ошибка")),
            Localized(QStringLiteral("Не удалось создать счет. Запись не была сохранена!")));
        return false;
    }
    addLastAction(lendsOut() ? QStringLiteral("lendMoney") : QStringLiteral("land money income"));
    loanDay_ = form_.selectedDate;
    // A lend starts again from the remembered or default currency; a borrowing keeps its own.
    const FinanceForm kept = form_;
    setOriginDate();
    if (!lendsOut()) {
        form_.currency_id = kept.currency_id;
        form_.currencyKey = kept.currencyKey;
        form_.currencyLabel = kept.currencyLabel;
    }
    loadHistory();
    return true;
}
