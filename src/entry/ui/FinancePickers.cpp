/*
 * Opens the operation screen's pickers and routes their answers to the selected tab's strategy.
 * Each choose method presents a picker, sized for its kind, with this object as its delegate. The
 * delegate callbacks pass through apply, which changes the current strategy and then asks the
 * screen to show the form again. Choices that belong to one kind of tab cast the strategy and act
 * only when the cast succeeds, so a category picked on another tab changes nothing but still
 * redraws the form. The side the currency picker was opened for is remembered between opening it
 * and its answer.
 */
#include "entry/ui/FinancePickers.h"

#include "entry/ChangeMoneyFinanceDS.h"
#include "entry/ExpenceFinancesDS.h"
#include "entry/MoveMoneyFinancesDS.h"
#include "entry/kit/ui/KalViewController.h"
#include "entry/kit/ui/SelectCurrencyViewController.h"
#include "entry/kit/ui/SelectRepositoryViewController.h"
#include "entry/kit/ui/SelectTreeSourceViewController.h"
#include "entry/ui/TagAddictionViewController.h"

#include <utility>

namespace {
// The sizes given to the presenter: list pickers, the currency picker and the calendar.
constexpr QSize listSize(400, 500);
constexpr QSize currencySize(400, 400);
constexpr QSize dateSize(320, 340);
} // namespace

FinancePickers::FinancePickers(ViewController& screen, const BaseFinancesDS::Context& context,
                               ScreenPresenter presenter, std::function<BaseFinancesDS*()> strategy,
                               std::function<void()> formChanged, std::function<void()> refresh)
    : screen_(screen)
    , context_(context)
    , presenter_(presenter)
    , strategy_(std::move(strategy))
    , formChanged_(std::move(formChanged))
    , refresh_(std::move(refresh))
{
}

void FinancePickers::choosePlace(QWidget* anchor, int placeType)
{
    // placeType selects the form's place or one side of a transfer, using the constants declared
    // in the header.
    presenter_.show(screen_, new SelectRepositoryViewController(this, placeType, context_.lookups), listSize, anchor);
}

void FinancePickers::chooseCategory(bool sources, QWidget* anchor)
{
    // The source picker is stored as a category picker, so both kinds receive the loan offer
    // below.
    SelectCategoryViewController* picker = sources
        ? new SelectTreeSourceViewController(this, context_.storage, context_.defaults)
        : new SelectCategoryViewController(this, context_.storage, context_.defaults);
    // This object also serves the loan picker that sits behind the switch to loan mode.
    picker->offerLoans(this, context_.lookups);
    presenter_.show(screen_, picker, listSize, anchor);
}

void FinancePickers::chooseCurrency(QWidget* anchor, bool buying)
{
    // The flag stays set until the next chooseCurrency, so every currency this picker hands back
    // goes to the same side.
    changingBuyCurrency_ = buying;
    presenter_.show(screen_, new SelectCurrencyViewController(this, context_.storage, context_.synchronizationRunning),
                    currencySize, anchor);
}

void FinancePickers::editComment(QWidget* anchor)
{
    // Needs a selected strategy: the picker starts from the comment in that strategy's form.
    presenter_.show(screen_, new TagAddictionViewController(this, context_.storage, strategy_()->form().comment),
                    listSize, anchor);
}

void FinancePickers::chooseDate(QWidget* anchor)
{
    // The calendar opens on the date selected in the form.
    presenter_.show(screen_, new KalViewController(strategy_()->form().selectedDate, this), dateSize, anchor);
}

void FinancePickers::setRepositoryWith(const MyObject& place)
{
    apply([&](BaseFinancesDS& strategy) { strategy.setRepository(place); });
}

void FinancePickers::setRepositoryWithAndType(const MyObject& place, int type)
{
    apply([&](BaseFinancesDS& strategy) {
        // A destination choice falls back to the form's place on any tab whose strategy is not a
        // transfer, so the type alone does not decide.
        auto* transfer = dynamic_cast<MoveMoneyFinancesDS*>(&strategy);
        if (type == transferDestination && transfer)
            transfer->setDestination(place);
        else
            strategy.setRepository(place);
    });
}

void FinancePickers::setCategoryWith(const MyObject& category)
{
    apply([&](BaseFinancesDS& strategy) {
        // Only an ExpenceFinancesDS takes the category. On any other strategy the choice is
        // dropped, but the form is still redrawn.
        if (auto* expense = dynamic_cast<ExpenceFinancesDS*>(&strategy))
            expense->setCategory(category);
    });
}

void FinancePickers::selectLendWithName(const QString& name)
{
    // Loan choices likewise reach only an ExpenceFinancesDS strategy.
    apply([&](BaseFinancesDS& strategy) {
        if (auto* expense = dynamic_cast<ExpenceFinancesDS*>(&strategy))
            expense->selectLendWithName(name);
    });
}

void FinancePickers::switchLend()
{
    apply([&](BaseFinancesDS& strategy) {
        if (auto* expense = dynamic_cast<ExpenceFinancesDS*>(&strategy))
            expense->switchLend();
    });
}

void FinancePickers::setCurrencyWith(const Currency& currency)
{
    apply([&](BaseFinancesDS& strategy) {
        auto* exchange = dynamic_cast<ChangeMoneyFinanceDS*>(&strategy);
        // Every currency this picker hands back, the first one left after a delete included,
        // goes to the side it was opened for.
        if (changingBuyCurrency_ && exchange)
            exchange->setBuyCurrency(currency);
        else
            strategy.setCurrency(currency);
    });
}

void FinancePickers::refreshAfterSync()
{
    // Reloads the whole screen rather than just the form. This does not go through apply, so it
    // runs even when there is no strategy.
    refresh_();
}

void FinancePickers::setComment(const QString& comment)
{
    apply([&](BaseFinancesDS& strategy) { strategy.setComment(comment); });
}

void FinancePickers::setChangedDate(const QDateTime& date)
{
    apply([&](BaseFinancesDS& strategy) { strategy.setSelectedDate(date); });
}

void FinancePickers::apply(const std::function<void(BaseFinancesDS&)>& choice)
{
    // No tab has a strategy before the screen is first shown.
    if (BaseFinancesDS* strategy = strategy_()) {
        choice(*strategy);
        // The form is redrawn only when a strategy existed to take the choice.
        formChanged_();
    }
}
