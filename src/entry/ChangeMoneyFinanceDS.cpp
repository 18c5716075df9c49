/*
 * Carries the exchanges tab from its default form through Save to the two records and back to a
 * shown row. setOriginDate fills the form with the sold currency (the base's), the bought currency
 * and the place, each from its remembered choice or the store default. spendClick checks both
 * amounts, both currencies and the place, then either asks about a future date or saves through
 * the inherited makeRecord with the pair that recordsFromForm builds. showPair and the row texts
 * turn a stored pair back into the form and the day list, the sold side read from `from` and the
 * bought side from `to`.
 */
#include "entry/ChangeMoneyFinanceDS.h"

#include "entry/kit/AmountCheck.h"
#include "foundation/BaseVCCategory.h"
#include "foundation/Days.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "store/entities/ChangeMoneyObject.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"

ChangeMoneyFinanceDS::ChangeMoneyFinanceDS(Context context)
    : PairFinancesDS(std::move(context))
{
}

SavedSelections::Choice ChangeMoneyFinanceDS::currencyChoice() const
{
    return SavedSelections::Choice::changeMoneySellCurrency;
}

qint32 ChangeMoneyFinanceDS::operationType() const
{
    return Record::exchange;
}

QString ChangeMoneyFinanceDS::typeChanged() const
{
    return QStringLiteral("change");
}

qint32 ChangeMoneyFinanceDS::linkType() const
{
    return RecordLinks::change;
}

std::vector<BaseFinancesDS::ParamRow> ChangeMoneyFinanceDS::paramRows() const
{
    return {ParamRow::place, ParamRow::comment};
}

void ChangeMoneyFinanceDS::setOriginDate()
{
    // Three entries, indexed as the form indexes them: 0 is the place (its placeholder until
    // refreshRepository names one), 1 stays empty because this tab has no category row, and 2 is
    // the comment placeholder.
    form_.constParamsTableSourceData = {Localized(QStringLiteral("Взять из")), QString(),
                                        Localized(QStringLiteral("Комментарий"))};
    form_.sumString.clear();
    buySumString_.clear();
    form_.comment.clear();
    // No record is held for editing and no row is selected, so the form starts as a new operation.
    form_.editedRecordKey.reset();
    form_.currentRow = -1;
    form_.addRecordInProgress = false;
    refreshCurrency();
    refreshBuyCurrency();
    refreshRepository();
    // Copied last, so the shown rows get the place name that refreshRepository wrote into constant
    // row 0; copying earlier would show the placeholder.
    form_.paramsTableSourceData = form_.constParamsTableSourceData;
}

void ChangeMoneyFinanceDS::refreshRepository()
{
    // The remembered place wins while it still exists, then the store's default wallet; with
    // neither, the id is nothingChosen and row 0 shows the placeholder.
    std::optional<MyObject> place = rememberedObject(SavedSelections::Choice::changeMoneyPlace);
    if (!place)
        place = context_.storage.getDefaultWallet();
    form_.repository_id = place ? place->moId : FinanceForm::nothingChosen;
    form_.constParamsTableSourceData[0] = place ? place->name : Localized(QStringLiteral("Взять из"));
}

void ChangeMoneyFinanceDS::refreshBuyCurrency()
{
    // remembered gives nothing when remembering is off or the id is 0, and the id is used only
    // when existentCurrencyByID both succeeds and finds a currency; every other case, a store
    // error included, falls back to the default currency.
    if (const auto id = remembered(SavedSelections::Choice::changeMoneyBuyCurrency)) {
        auto found = context_.lookups.existentCurrencyByID(*id);
        if (found && found.value())
            return showBuyCurrency(found.value());
    }
    showBuyCurrency(context_.storage.getDefaultCurrency());
}

void ChangeMoneyFinanceDS::showBuyCurrency(const std::optional<Currency>& currency)
{
    // No currency clears all three fields: id 0, no key and an empty label. The id is what
    // spendClick compares and saves; the key is what updateData follows across a renumbering.
    currencyTo_id_ = currency ? currency->moId : 0;
    currencyToKey_ = currency ? std::optional<qint64>(currency->pk) : std::nullopt;
    buyCurrencyLabel_ = currency ? BaseVCCategory::makeCurrencySubString(currency->name) : QString();
}

void ChangeMoneyFinanceDS::setBuyCurrency(const Currency& currency)
{
    // The choice is remembered only while remembering is on, but it is shown either way.
    if (remembering())
        remember(SavedSelections::Choice::changeMoneyBuyCurrency, currency.moId);
    showBuyCurrency(currency);
}

void ChangeMoneyFinanceDS::setRepository(const MyObject& place)
{
    if (remembering())
        remember(SavedSelections::Choice::changeMoneyPlace, place.moId);
    // Only the shown row changes; the constant row keeps the remembered or default place, which
    // setOriginDate and an idle updateData restore.
    form_.repository_id = place.moId;
    form_.paramsTableSourceData[0] = place.name;
    markInProgress();
}

bool ChangeMoneyFinanceDS::checkIsEditRecord() const
{
    // A form holding only a bought amount still counts as entered, so a data change keeps it as
    // work in progress.
    return PairFinancesDS::checkIsEditRecord() || !buySumString_.isEmpty();
}

void ChangeMoneyFinanceDS::updateData()
{
    // The buy currency is followed by its store row, which keeps it across a renumbering.
    if (currencyToKey_) {
        // Only the key is set; refreshObject reloads the rest of the row by it, and when the row
        // is gone the buy currency becomes none.
        Currency currency;
        currency.pk = *currencyToKey_;
        showBuyCurrency(context_.storage.refreshObject(currency) ? std::optional<Currency>(currency) : std::nullopt);
    }
    // Only an idle form takes the remembered or default place again; an entered operation keeps
    // the place it has.
    if (idle()) {
        refreshRepository();
        form_.paramsTableSourceData[0] = form_.constParamsTableSourceData[0];
    }
    // The base runs last, after the buy currency and the place are settled.
    BaseFinancesDS::updateData();
}

BaseFinancesDS::SaveStep ChangeMoneyFinanceDS::spendClick()
{
    // Both amounts are checked before any verdict is read, and both normalised texts are written
    // back, so the fields show what was checked even when Save is refused.
    const AmountCheck::Outcome sold = AmountCheck::check(form_.sumString);
    const AmountCheck::Outcome bought = AmountCheck::check(buySumString_);
    form_.sumString = sold.normalizedText;
    buySumString_ = bought.normalizedText;
    using V = AmountCheck::Verdict;
    // The order of the checks decides which single remark appears: an invalid amount, then one
    // over the ceiling, a missing currency, equal currencies, and finally a missing place. Each
    // check stops at its first failure.
    if (sold.verdict == V::invalid || bought.verdict == V::invalid) {
        showRemark(Localized(QStringLiteral("Введите правильное значение суммы")));
        return SaveStep::refused;
    }
    if (sold.verdict == V::aboveCeiling || bought.verdict == V::aboveCeiling) {
        showRemark(AmountCheck::aboveCeilingMessage());
        return SaveStep::refused;
    }
    if (!currencyExists(form_.currency_id) || !currencyExists(currencyTo_id_)) {
        showRemark(Localized(QStringLiteral("Выберите валюту")));
        return SaveStep::refused;
    }
    if (currencyTo_id_ == form_.currency_id) {
        showRemark(Localized(QStringLiteral("Валюты должны быть разными")));
        return SaveStep::refused;
    }
    if (!objectExists(form_.repository_id)) {
        showRemark(Localized(QStringLiteral("Выберите необходимый источник обмена")));
        return SaveStep::refused;
    }
    form_.sumString = QString::asprintf("%.2f", sold.value);
    buySumString_ = QString::asprintf("%.2f", bought.value);
    // A date at or after the end of today, e.g. tomorrow at noon, returns askFutureDate with
    // nothing saved; the screen's confirmation then calls makeRecord, which uses the amounts
    // already normalised above.
    if (!(form_.selectedDate < endOfDay(Clock::shared().now())))
        return SaveStep::askFutureDate;
    return makeRecord() ? SaveStep::saved : SaveStep::failed;
}

std::pair<RecordObject, RecordObject> ChangeMoneyFinanceDS::recordsFromForm(const QDateTime& date) const
{
    const qint32 place = form_.repository_id;
    // Both sides sit in the one place, which is passed twice to side: first the bought amount,
    // positive, in the buy currency, then the sold amount, negated, in the form's currency. For
    // example, selling 100 for 90 gives +90 and −100.
    return {side(place, place, currencyTo_id_, buySumString_.toDouble(), date),
            side(place, place, form_.currency_id, -form_.sumString.toDouble(), date)};
}

void ChangeMoneyFinanceDS::showPair(const Pair& pair)
{
    // Reverses recordsFromForm: `from` is the sold side, so the place and the sold amount come
    // from it, negated back (−100 shows as 100); `to` gives the buy currency and the bought
    // amount.
    form_.repository_id = pair.from.accountId;
    form_.paramsTableSourceData[0] = objectNameOf(pair.from.accountId);
    auto currency = context_.lookups.existentCurrencyByID(pair.to.currencyID);
    // A failed or empty lookup shows no buy currency and leaves its id at 0.
    showBuyCurrency(currency ? currency.value() : std::nullopt);
    form_.sumString = shownAmount(-pair.from.difference);
    buySumString_ = shownAmount(pair.to.difference);
}

QString ChangeMoneyFinanceDS::rowTitle(const Pair& pair) const
{
    // The title names the place of the sold side.
    return titleOf(pair, objectNameOf(pair.from.accountId));
}

QString ChangeMoneyFinanceDS::rowDetail(const Pair& pair) const
{
    const auto rate = ChangeMoneyObject::rateOf(pair.from.difference, pair.to.difference);
    // rateOf may give no rate, and then a dash stands in for the number. The localised text keeps
    // the literal "%1.2f" as its slot, which replace swaps for the rate printed with two decimals.
    const QString rateText =
        Localized(QStringLiteral("Курс: %1.2f"))
            .replace(QStringLiteral("%1.2f"), rate ? QString::asprintf("%.2f", *rate) : QStringLiteral("—"));
    // Each amount on a line of its own and the rate under them.
    return amountOf(pair.from.difference, pair.from.currencyID) + QStringLiteral("\n→ ") +
        amountOf(pair.to.difference, pair.to.currencyID) + QLatin1Char('\n') + rateText;
}
