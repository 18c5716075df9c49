/*
 * Stacks the balance screen, under its header, over the synchronisation screen. All sizing goes
 * through upperHeight_, which each setter changes before calling layOutParts. layOutParts places
 * both parts by hand and fits the wanted height to the current panel. The synchronisation screen
 * reports its state through a handler set in the constructor, which sets the split from the state
 * table.
 */
#include "shell/ui/CompriseBalanceController.h"

#include "platform/Localization.h"
#include "platform/ui/NamedButton.h"
#include "reports/ui/BalanceRootViewController.h"
#include "sync/ui/SyncViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The upper part's heights for the synchronisation states 0, 1, 2 and 3 or more.
constexpr int stateHeights[] = {762, 744, 730, 704};
} // namespace

CompriseBalanceController::CompriseBalanceController(BalanceRootViewController* balance, SyncViewController* sync,
                                                     QWidget* parent)
    : ViewController(parent)
    , balanceController_(balance)
    , syncController_(sync)
    , upView_(new QWidget(this))
    , lowView_(new QWidget(this))
    , upperHeaderLabel_(new QLabel(Localized(QStringLiteral("Balance")), upView_))
    , balanceOptionsButton_(namedButton(Localized(QStringLiteral("ОстаткиОпции")), "balanceOptionsButton", upView_))
    , upperHeight_(upperStateHeight(3))
{
    setTitle(Localized(QStringLiteral("Balance")));
    upView_->setObjectName(QStringLiteral("upView"));
    lowView_->setObjectName(QStringLiteral("lowView"));
    upperHeaderLabel_->setObjectName(QStringLiteral("upperHeaderlabel"));

    auto* header = new QHBoxLayout;
    header->addWidget(upperHeaderLabel_, 1);
    header->addWidget(balanceOptionsButton_);
    auto* upper = new QVBoxLayout(upView_);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->addLayout(header);
    // Adding the two screens to these layouts makes them children of the upper and lower parts.
    upper->addWidget(balanceController_, 1);
    auto* lower = new QVBoxLayout(lowView_);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->addWidget(syncController_);

    connect(balanceOptionsButton_, &QPushButton::clicked, this, [this] { openBalanceOptions(balanceOptionsButton_); });
    syncController_->setRelativeStateHandler([this](int state) { setUpperRelativeStateHeight(state); });
}

int CompriseBalanceController::upperStateHeight(int state)
{
    // Negative states also fall to the last entry, so -1 and 5 both give 704.
    return state >= 0 && state <= 2 ? stateHeights[state] : stateHeights[3];
}

void CompriseBalanceController::moveSplit(int delta)
{
    // Only the lower bound is kept here; layOutParts limits the height to the panel.
    upperHeight_ = qMax(0, upperHeight_ + delta);
    layOutParts();
}

void CompriseBalanceController::setUpperRelativeHeight(double fraction)
{
    // For example, a 1000-pixel panel and 0.3 give an upper part of 300.
    upperHeight_ = int(std::lround(height() * fraction));
    layOutParts();
}

void CompriseBalanceController::setLowerRelativeHeight(double fraction)
{
    // The fraction belongs to the lower part: 1000 and 0.3 give an upper part of 700.
    upperHeight_ = height() - int(std::lround(height() * fraction));
    layOutParts();
}

void CompriseBalanceController::setUpperRelativeStateHeight(int state)
{
    upperHeight_ = upperStateHeight(state);
    layOutParts();
}

void CompriseBalanceController::openBalanceOptions(QWidget* sender)
{
    balanceController_->showBalanceOptions(sender);
}

void CompriseBalanceController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    // The split is recomputed for the new size, while upperHeight_ itself stays as it was set.
    layOutParts();
}

void CompriseBalanceController::layOutParts()
{
    // The heights are a full tablet's: in a lower window the balances give up the room the
    // synchronisation screen needs to show its result whole.
    const int lowerNeeds = syncController_->layout()->minimumHeightForWidth(width());
    // A layout without height-for-width answers -1 and is then ignored. Otherwise, for example, a
    // 900-pixel panel with 762 wanted and 200 needed gives an upper part of 700 and a lower part
    // of 200.
    const int upper = qBound(0, lowerNeeds > 0 ? qMin(upperHeight_, height() - lowerNeeds) : upperHeight_, height());
    upView_->setGeometry(0, 0, width(), upper);
    lowView_->setGeometry(0, upper, width(), height() - upper);
}
