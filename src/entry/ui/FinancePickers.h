#pragma once
// The pickers of the operation screen and what their choices do to the selected tab's form:
// the place (on the transfers tab either side), the category (the source on the income tab, each
// with its switch to loan mode and the loan picker behind it), the currency (on the exchanges
// tab either side; with its editor), the comment with its tags and the day. Each opens the way
// the device's idiom shows a secondary screen; a choice goes to the tab's strategy, and the
// screen then shows the form again.
#include "entry/BaseFinancesDS.h"
#include "entry/kit/ui/CurrencySelectorDelegate.h"
#include "entry/kit/ui/SelectCategoryDelegate.h"
#include "entry/kit/ui/SelectRepositoryForLendDelegate.h"
#include "entry/kit/ui/SetChangedDateDelegate.h"
#include "entry/kit/ui/SetRepositoryDelegate.h"
#include "entry/ui/SetCommentDelegate.h"
#include "platform/ui/ScreenPresenter.h"

#include <functional>

class ViewController;

class FinancePickers final : private SetRepositoryDelegate,
                             private SelectCategoryDelegate,
                             private SelectRepositoryForLendDelegate,
                             private CurrencySelectorDelegate,
                             private SetCommentDelegate,
                             private SetChangedDateDelegate {
public:
    // `strategy` answers the selected tab's strategy, `formChanged` shows its form again and
    // `refresh` reloads the whole screen.
    FinancePickers(ViewController& screen, const BaseFinancesDS::Context& context, ScreenPresenter presenter,
                   std::function<BaseFinancesDS*()> strategy, std::function<void()> formChanged,
                   std::function<void()> refresh);

    // The place picker's kinds: the form's place, or one side of a transfer.
    static constexpr int formPlace = 1;
    static constexpr int transferSource = 2;
    static constexpr int transferDestination = 3;

    void choosePlace(QWidget* anchor, int placeType = formPlace);
    void chooseCategory(bool sources, QWidget* anchor);
    // The form's currency, or the one an exchange buys, for as long as the picker is open.
    void chooseCurrency(QWidget* anchor, bool buying = false);
    void editComment(QWidget* anchor);
    void chooseDate(QWidget* anchor);

private:
    void setRepositoryWith(const MyObject& place) override;
    void setRepositoryWithAndType(const MyObject& place, int type) override;
    void setCategoryWith(const MyObject& category) override;
    void selectLendWithName(const QString& name) override;
    void switchLend() override;
    void setCurrencyWith(const Currency& currency) override;
    void refreshAfterSync() override;
    void setComment(const QString& comment) override;
    void setChangedDate(const QDateTime& date) override;
    void apply(const std::function<void(BaseFinancesDS&)>& choice);

    ViewController& screen_;
    const BaseFinancesDS::Context& context_;
    ScreenPresenter presenter_;
    std::function<BaseFinancesDS*()> strategy_;
    bool changingBuyCurrency_ = false;
    std::function<void()> formChanged_;
    std::function<void()> refresh_;
};
