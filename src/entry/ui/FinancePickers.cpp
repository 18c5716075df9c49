#include "entry/ui/FinancePickers.h"

#include "entry/ExpenceFinancesDS.h"
#include "entry/ui/KalViewController.h"
#include "entry/ui/SelectCurrencyViewController.h"
#include "entry/ui/SelectRepositoryViewController.h"
#include "entry/ui/SelectTreeSourceViewController.h"
#include "entry/ui/TagAddictionViewController.h"

namespace {
constexpr QSize listSize(400, 500);
constexpr QSize currencySize(400, 400);
constexpr QSize dateSize(320, 340);
constexpr int placeChoice = 1;
} // namespace

FinancePickers::FinancePickers(ViewController& screen, const BaseFinancesDS::Context& context,
                               ScreenPresenter presenter, std::function<ExpenceFinancesDS*()> strategy,
                               std::function<void()> formChanged, std::function<void()> refresh)
    : screen_(screen)
    , context_(context)
    , presenter_(presenter)
    , strategy_(std::move(strategy))
    , formChanged_(std::move(formChanged))
    , refresh_(std::move(refresh))
{
}

void FinancePickers::choosePlace(QWidget* anchor)
{
    presenter_.show(screen_, new SelectRepositoryViewController(this, placeChoice, context_.lookups), listSize, anchor);
}

void FinancePickers::chooseCategory(bool sources, QWidget* anchor)
{
    ViewController* picker = sources
        ? new SelectTreeSourceViewController(this, context_.storage, context_.defaults)
        : new SelectCategoryViewController(this, context_.storage, context_.defaults);
    presenter_.show(screen_, picker, listSize, anchor);
}

void FinancePickers::chooseCurrency(QWidget* anchor)
{
    presenter_.show(screen_,
                    new SelectCurrencyViewController(this, context_.storage, context_.synchronizationRunning),
                    currencySize, anchor);
}

void FinancePickers::editComment(QWidget* anchor)
{
    presenter_.show(screen_, new TagAddictionViewController(this, context_.storage, strategy_()->form().comment),
                    listSize, anchor);
}

void FinancePickers::chooseDate(QWidget* anchor)
{
    presenter_.show(screen_, new KalViewController(strategy_()->form().selectedDate, this), dateSize, anchor);
}

void FinancePickers::setRepositoryWith(const MyObject& place)
{
    apply([&](ExpenceFinancesDS& strategy) { strategy.setRepository(place); });
}

void FinancePickers::setCategoryWith(const MyObject& category)
{
    apply([&](ExpenceFinancesDS& strategy) { strategy.setCategory(category); });
}

void FinancePickers::setCurrencyWith(const Currency& currency)
{
    apply([&](ExpenceFinancesDS& strategy) { strategy.setCurrency(currency); });
}

void FinancePickers::refreshAfterSync()
{
    refresh_();
}

void FinancePickers::setComment(const QString& comment)
{
    apply([&](ExpenceFinancesDS& strategy) { strategy.setComment(comment); });
}

void FinancePickers::setChangedDate(const QDateTime& date)
{
    apply([&](ExpenceFinancesDS& strategy) { strategy.setSelectedDate(date); });
}

void FinancePickers::apply(const std::function<void(ExpenceFinancesDS&)>& choice)
{
    // A picker may answer after the user moved to a tab without a form.
    if (ExpenceFinancesDS* strategy = strategy_()) {
        choice(*strategy);
        formChanged_();
    }
}
