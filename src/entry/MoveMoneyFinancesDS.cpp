/*
 * Runs the transfers tab on top of the pair frame. setOriginDate resets the form and reloads the
 * remembered source, destination and currency, and setRepository and setDestination record the
 * user's picks. spendClick checks the form and hands it to the inherited makeRecord, which calls
 * back recordsFromForm for the two sides. showPair, rowTitle and rowDetail turn a stored pair back
 * into the form and into its list row.
 */
#include "entry/MoveMoneyFinancesDS.h"

#include "entry/kit/AmountCheck.h"
#include "foundation/Cents.h"
#include "foundation/Days.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "store/screens/UICoreDataStorage.h"

MoveMoneyFinancesDS::MoveMoneyFinancesDS(Context context)
    : PairFinancesDS(std::move(context))
{
}

SavedSelections::Choice MoveMoneyFinancesDS::currencyChoice() const
{
    return SavedSelections::Choice::moveMoneyCurrency;
}

qint32 MoveMoneyFinancesDS::operationType() const
{
    return Record::transfer;
}

QString MoveMoneyFinancesDS::typeChanged() const
{
    return QStringLiteral("move");
}

qint32 MoveMoneyFinancesDS::linkType() const
{
    return RecordLinks::move;
}

std::vector<BaseFinancesDS::ParamRow> MoveMoneyFinancesDS::paramRows() const
{
    return {ParamRow::place, ParamRow::destination, ParamRow::comment};
}

void MoveMoneyFinancesDS::setOriginDate()
{
    // These are the default labels of the three rows. The refresh calls below overwrite rows 0 and
    // 1 with remembered names, so they must run before the copy into the shown rows.
    form_.constParamsTableSourceData = {Localized(QStringLiteral("Взять из")),
                                        Localized(QStringLiteral("Личный кошелёк")),
                                        Localized(QStringLiteral("Комментарий"))};
    form_.sumString.clear();
    form_.comment.clear();
    form_.editedRecordKey.reset();
    form_.currentRow = -1;
    form_.addRecordInProgress = false;
    refreshCurrency();
    refreshRepository();
    refreshDestination();
    form_.paramsTableSourceData = form_.constParamsTableSourceData;
}

void MoveMoneyFinancesDS::refreshRepository()
{
    const std::optional<MyObject> place = rememberedObject(SavedSelections::Choice::moveMoneyPlace);
    // With nothing remembered the source is nothingChosen, which spendClick later refuses.
    form_.repository_id = place ? place->moId : FinanceForm::nothingChosen;
    form_.constParamsTableSourceData[0] = place ? place->name : Localized(QStringLiteral("Взять из"));
}

void MoveMoneyFinancesDS::refreshDestination()
{
    std::optional<MyObject> place = rememberedObject(SavedSelections::Choice::moveMoneyDestination);
    // A remembered destination wins over the default wallet. With neither, the id and row 1 keep
    // what they held, which after setOriginDate is the row's default label.
    if (!place)
        place = context_.storage.getDefaultWallet();
    if (!place)
        return;
    repositoryTo_id_ = place->moId;
    form_.constParamsTableSourceData[1] = place->name;
}

void MoveMoneyFinancesDS::setRepository(const MyObject& place)
{
    // The pick is written to the saved selections only when remembering() allows, but the form
    // takes it either way and counts as entered.
    if (remembering())
        remember(SavedSelections::Choice::moveMoneyPlace, place.moId);
    form_.repository_id = place.moId;
    form_.paramsTableSourceData[0] = place.name;
    markInProgress();
}

void MoveMoneyFinancesDS::setDestination(const MyObject& place)
{
    if (remembering())
        remember(SavedSelections::Choice::moveMoneyDestination, place.moId);
    repositoryTo_id_ = place.moId;
    form_.paramsTableSourceData[1] = place.name;
    markInProgress();
}

void MoveMoneyFinancesDS::updateData()
{
    // An untouched form follows the remembered or default destination. Once the user has entered
    // something, the chosen destination is passed with its shown name to followedPlace instead.
    if (idle()) {
        refreshDestination();
        form_.paramsTableSourceData[1] = form_.constParamsTableSourceData[1];
    } else {
        repositoryTo_id_ = followedPlace(repositoryTo_id_, form_.paramsTableSourceData.value(1));
    }
    BaseFinancesDS::updateData();
}

BaseFinancesDS::SaveStep MoveMoneyFinancesDS::spendClick()
{
    const AmountCheck::Outcome amount = AmountCheck::check(form_.sumString);
    form_.sumString = amount.normalizedText;
    if (amount.verdict == AmountCheck::Verdict::invalid) {
        showRemark(Localized(QStringLiteral("Введите правильное значение суммы перемещения")));
        return SaveStep::refused;
    }
    if (amount.verdict == AmountCheck::Verdict::aboveCeiling) {
        showRemark(AmountCheck::aboveCeilingMessage());
        return SaveStep::refused;
    }
    // This runs before the existence check, so a form with neither place chosen (both
    // nothingChosen) gets this message rather than the one asking for a source.
    if (form_.repository_id == repositoryTo_id_) {
        showRemark(Localized(QStringLiteral("Поле 'из' должно отличаться от поля 'в'")));
        return SaveStep::refused;
    }
    if (form_.currency_id == 0 || !currencyExists(form_.currency_id)) {
        showRemark(Localized(QStringLiteral("Выберите валюту")));
        return SaveStep::refused;
    }
    if (!objectExists(form_.repository_id) || !objectExists(repositoryTo_id_)) {
        showRemark(Localized(QStringLiteral("Выберите необходимый источник перемещения")));
        return SaveStep::refused;
    }
    form_.sumString = QString::asprintf("%.2f", amount.value);
    // A date at or after the end of today returns askFutureDate without writing anything.
    if (!(form_.selectedDate < endOfDay(Clock::shared().now())))
        return SaveStep::askFutureDate;
    return makeRecord() ? SaveStep::saved : SaveStep::failed;
}

std::pair<RecordObject, RecordObject> MoveMoneyFinancesDS::recordsFromForm(const QDateTime& date) const
{
    const double amount = form_.sumString.toDouble();
    // To comes first, then From. Moving 50 from A to B gives B +50 with category A, and A −50 with
    // category B.
    return {side(repositoryTo_id_, form_.repository_id, form_.currency_id, amount, date),
            side(form_.repository_id, repositoryTo_id_, form_.currency_id, -amount, date)};
}

void MoveMoneyFinancesDS::showPair(const Pair& pair)
{
    form_.repository_id = pair.from.accountId;
    form_.paramsTableSourceData[0] = objectNameOf(pair.from.accountId);
    repositoryTo_id_ = pair.to.accountId;
    form_.paramsTableSourceData[1] = objectNameOf(pair.to.accountId);
    // The outgoing difference is negative, so −50 shows as 50, rounded to cents.
    form_.sumString = shownAmount(roundToCents(-pair.from.difference));
}

QString MoveMoneyFinancesDS::rowTitle(const Pair& pair) const
{
    return titleOf(pair, objectNameOf(pair.from.accountId) + QStringLiteral(" → ") + objectNameOf(pair.to.accountId));
}

QString MoveMoneyFinancesDS::rowDetail(const Pair& pair) const
{
    // Shows the moved amount as positive, in the source's currency.
    return amountOf(-pair.from.difference, pair.from.currencyID);
}
