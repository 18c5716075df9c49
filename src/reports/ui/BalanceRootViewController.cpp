#include "reports/ui/BalanceRootViewController.h"

#include "foundation/Days.h"
#include "platform/Clock.h"
#include "platform/DispatchQueue.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "reports/BalanceAmountText.h"
#include "reports/BalanceCollapseState.h"
#include "reports/BalanceListLayout.h"
#include "reports/BalanceOptions.h"
#include "reports/BalanceSnapshotReader.h"
#include "reports/BalanceTree.h"
#include "reports/ui/BalanceOptionsViewController.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync/engine/SyncBase.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString syncFinished = QStringLiteral("LWNotificationSyncFinished");
const QString needRecount = QStringLiteral("LWNotificationBalanceNeedRecount");
const QString optionsChosen = QString::fromLatin1(BalanceOptions::changedNotification);

// "1 234.56 RUB": the amount and the first three characters of the currency's name.
QString lineText(const SubBalanceObject& line)
{
    const auto parts = BalanceAmountText::split(line.sum);
    return parts.whole + "." + parts.fraction + " " + line.currency.left(3);
}

QColor amountColor(double sum)
{
    return sum < 0 ? QColor(200, 3, 3) : QColor(62, 153, 0);
}

} // namespace

BalanceRootViewController::BalanceRootViewController(SyncBase& engine, Stores stores, QWidget* parent)
    : ViewController(parent)
    , engine_(engine)
    , stores_(stores)
    , tableBalance_(new TableView(this))
    , midnight_(new QTimer(this))
    , recountQueue_(std::make_unique<DispatchQueue>(QStringLiteral("BalanceRecountQueue")))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableBalance_);
    tableBalance_->setDataSource(this);
    tableBalance_->setDelegate(this);
    midnight_->setSingleShot(true);
    midnight_->setTimerType(Qt::PreciseTimer);
    connect(midnight_, &QTimer::timeout, this, [this] { refreshBalance(); });
}

BalanceRootViewController::~BalanceRootViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    recountQueue_.reset(); // a recount under way ends before the screen goes
}

void BalanceRootViewController::viewDidLoad()
{
    identString_ = engine_.userIdentString();
    collapse_ = std::make_unique<BalanceCollapseState>(identString_);
    {
        std::lock_guard<std::mutex> hold(recountingMutex_);
        isBalanceRecounting_ = false;
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, syncFinished, [this](const Notification&) { refreshBalance(); }, this);
    center.addObserver(this, needRecount, [this](const Notification&) { refreshBalance(); }, this);
    auto* options = new QAction(Localized(QStringLiteral("ОстаткиОпции")), this);
    connect(options, &QAction::triggered, this, &BalanceRootViewController::showBalanceOptions);
    setRightBarButtons({options});
}

void BalanceRootViewController::viewWillAppear()
{
    NotificationCenter::defaultCenter().addObserver(
        this, optionsChosen, [this](const Notification&) { refreshBalance(); }, this);
    refreshBalance();
}

void BalanceRootViewController::viewWillDisappear()
{
    NotificationCenter::defaultCenter().removeObserver(this, optionsChosen);
}

bool BalanceRootViewController::refreshBalance()
{
    if (!isViewLoaded())
        return true;
    {
        std::lock_guard<std::mutex> hold(recountingMutex_);
        if (isBalanceRecounting_)
            return true;
        isBalanceRecounting_ = true;
    }
    // A restricted member never recounts: the server's balances stand.
    if (stores_.writer.ifNeedRecountBalanceByDate() && !stores_.writer.userRightAccess())
        recountQueue_->async([this] { recountBalance(); });
    else
        QTimer::singleShot(200, this, [this] { loadBalance(); });
    return false;
}

bool BalanceRootViewController::isBalanceRecounting() const
{
    std::lock_guard<std::mutex> hold(recountingMutex_);
    return isBalanceRecounting_;
}

void BalanceRootViewController::recountBalance()
{
    engine_.calculateBalance();
    stores_.writer.setCountBalanceDate(nextDay(Clock::shared().now()));
    MainQueue::async(this, [this] { loadBalance(); });
}

void BalanceRootViewController::loadBalance()
{
    // A read that fails has shown the store's alert; the list shown before stays.
    if (auto read = BalanceSnapshotReader(stores_.places, stores_.storage).read(identString_)) {
        inputs_ = std::move(read).value();
        inputs_.collapsed = collapse_->keys();
        arrayBalances_ = BalanceTree::build(inputs_);
        collapse_->dropStaleKeys(arrayBalances_);
    }
    tableBalance_->reloadData();
    armMidnightTimer();
    finishRefresh();
    if (afterLoad_)
        afterLoad_();
}

void BalanceRootViewController::finishRefresh()
{
    std::lock_guard<std::mutex> hold(recountingMutex_);
    isBalanceRecounting_ = false;
}

void BalanceRootViewController::armMidnightTimer()
{
    // A second past midnight, so a timer that fires a little early still finds the new day.
    const QDateTime now = Clock::shared().now();
    midnight_->start(int(std::max<qint64>(now.msecsTo(nextDay(now)), 0) + 1000));
}

void BalanceRootViewController::cellButtonClick(int tableRow)
{
    const auto slot = BalanceListLayout::slotAt(arrayBalances_, tableRow);
    if (!slot || slot->line != 0)
        return;
    BalanceRow& row = arrayBalances_[size_t(slot->listRow)];
    collapse_->toggle(row);
    inputs_.collapsed = collapse_->keys();
    if (!row.isTotal())
        BalanceTree::retotal(arrayBalances_, inputs_);
    tableBalance_->reloadData();
}

void BalanceRootViewController::showBalanceOptions()
{
    if (balanceVC_)
        return;
    balanceVC_ = new BalanceOptionsViewController(identString_,
                                                  stores_.storage.getCurrancies().value_or(std::vector<Currency>()));
    balanceVC_->setHide([this] { balanceOptionsViewHide(); });
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(balanceVC_);
    else
        present(balanceVC_);
}

BalanceOptionsViewController* BalanceRootViewController::balanceOptions() const
{
    return balanceVC_;
}

void BalanceRootViewController::balanceOptionsViewHide()
{
    if (NavigationController* navigation = navigationController())
        navigation->popViewController();
    else
        dismiss();
    balanceVC_ = nullptr;
}

int BalanceRootViewController::numberOfRowsInSection(int) const
{
    return BalanceListLayout::rowCount(arrayBalances_);
}

TableCell BalanceRootViewController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    const auto slot = BalanceListLayout::slotAt(arrayBalances_, indexPath.row);
    if (!slot) {
        cell.selectable = false;
        return cell;
    }
    const BalanceRow& row = arrayBalances_[size_t(slot->listRow)];
    const bool hasLine = size_t(slot->line) < row.currencies.size();
    if (slot->line == 0) {
        cell.text = row.name;
        if (row.place)
            cell.textColor = row.place->isForDuty ? QColor(84, 84, 84) : QColor(19, 19, 19);
        if (!row.closed && hasLine)
            cell.detailText = lineText(row.currencies.front());
        return cell;
    }
    cell.selectable = false;
    if (hasLine) {
        cell.detailText = lineText(row.currencies[size_t(slot->line)]);
        cell.textColor = amountColor(row.currencies[size_t(slot->line)].sum);
    }
    return cell;
}

void BalanceRootViewController::didSelectRowAt(const IndexPath& indexPath)
{
    cellButtonClick(indexPath.row);
}

int BalanceRootViewController::heightForRowAt(const IndexPath& indexPath) const
{
    const auto slot = BalanceListLayout::slotAt(arrayBalances_, indexPath.row);
    return slot && slot->line > 0 ? 24 : 40;
}
