#include "reports/ui/BalanceRootViewController.h"

#include "foundation/Days.h"
#include "foundation/NotificationNames.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "reports/BalanceAmountText.h"
#include "reports/BalanceCollapseState.h"
#include "reports/BalanceListLayout.h"
#include "reports/BalanceSnapshotReader.h"
#include "reports/BalanceTree.h"
#include "reports/ReportsLog.h"
#include "reports/ui/BalanceOptionsViewController.h"
#include "store/common/StoreEvents.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync/engine/SyncBase.h"

#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// "1 234.56 RUB": the amount and the first three characters of the currency's name.
QString lineText(const SubBalanceObject& line)
{
    return BalanceAmountText::text(line.sum) + " " + line.currency.left(3);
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
}

void BalanceRootViewController::viewDidLoad()
{
    changeUser();
    isBalanceRecounting_ = false;
    StoreEvents::follow(this, StoreEvents::balances | StoreEvents::places, [this] { refreshBalance(); });
    auto* options = new QAction(Localized(QStringLiteral("ОстаткиОпции")), this);
    connect(options, &QAction::triggered, this, [this] { showBalanceOptions(); });
    setRightBarButtons({options});
}

void BalanceRootViewController::viewWillAppear()
{
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::balanceOptionsChanged, [this](const Notification&) { refreshBalance(); }, this);
    refreshBalance();
}

void BalanceRootViewController::viewWillDisappear()
{
    NotificationCenter::defaultCenter().removeObserver(this, NotificationNames::balanceOptionsChanged);
}

void BalanceRootViewController::changeUser()
{
    // The same user again (the tab bar appears once more): the list and its rows stand.
    if (collapse_ && engine_.userIdentString() == identString_)
        return;
    identString_ = engine_.userIdentString();
    collapse_ = std::make_unique<BalanceCollapseState>(identString_);
    inputs_ = {};
    arrayBalances_.clear();
    tableBalance_->reloadData();
}

bool BalanceRootViewController::refreshBalance()
{
    if (!isViewLoaded() || isBalanceRecounting_)
        return true;
    isBalanceRecounting_ = true;
    // A restricted member never recounts: the server's balances stand.
    if (stores_.writer.ifNeedRecountBalanceByDate() && !stores_.writer.userRightAccess())
        recountBalance();
    else
        QTimer::singleShot(200, this, [this] { loadBalance(); });
    return false;
}

void BalanceRootViewController::recountBalance()
{
    // The answer comes on the main thread, only while the screen lives.
    engine_.calculateBalance(this, [this](bool recounted) {
        // A recount that failed is not marked done: the next refresh tries again.
        if (recounted)
            stores_.writer.setCountBalanceDate(nextDay(Clock::shared().now()));
        loadBalance();
    });
}

void BalanceRootViewController::loadBalance()
{
    // A read that fails keeps the list shown before; the next data change tries again.
    if (auto read = BalanceSnapshotReader(stores_.places, stores_.storage).read(identString_)) {
        inputs_ = std::move(read).value();
        inputs_.collapsed = collapse_->keys();
        arrayBalances_ = BalanceTree::build(inputs_);
        collapse_->dropStaleKeys(arrayBalances_);
    } else {
        qCWarning(lwReports) << "balances not read:" << read.error().message;
    }
    tableBalance_->reloadData();
    armMidnightTimer();
    isBalanceRecounting_ = false;
    if (afterLoad_)
        afterLoad_();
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

void BalanceRootViewController::showBalanceOptions(QWidget* anchor)
{
    if (balanceVC_)
        return;
    balanceVC_ = new BalanceOptionsViewController(identString_,
                                                  stores_.storage.getCurrancies().value_or(std::vector<Currency>()));
    balanceVC_->setHide([this] { balanceOptionsViewHide(); });
    if (NavigationController* navigation = navigationController()) {
        navigation->pushViewController(balanceVC_);
        return;
    }
    // Outside a navigation stack (the tablet's balance panel) the options are a popover at the
    // button that asked for them.
    balanceVC_->setModalPresentationStyle(PresentationStyle::Popover);
    balanceVC_->setPreferredContentSize(QSize(320, 400));
    balanceVC_->setPopoverSourceWidget(anchor);
    if (!present(balanceVC_))
        delete balanceVC_.data();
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
        if (row.place) {
            cell.textColor = row.place->isForDuty ? QColor(84, 84, 84) : QColor(19, 19, 19);
            QPixmap icon;
            if (icon.loadFromData(row.place->iconData))
                cell.image = QIcon(icon);
        }
        if (!row.closed && hasLine) {
            cell.detailText = lineText(row.currencies.front());
            cell.detailTextColor = amountColor(row.currencies.front().sum);
        }
        return cell;
    }
    cell.selectable = false;
    if (hasLine) {
        cell.detailText = lineText(row.currencies[size_t(slot->line)]);
        cell.detailTextColor = amountColor(row.currencies[size_t(slot->line)].sum);
    }
    return cell;
}

QString BalanceRootViewController::rowIdAt(const IndexPath& indexPath) const
{
    // A place's (or the total's) line by the place and the line; the loading row by itself.
    const auto slot = BalanceListLayout::slotAt(arrayBalances_, indexPath.row);
    if (!slot)
        return QStringLiteral("loading");
    return arrayBalances_[size_t(slot->listRow)].key() + QLatin1Char('/') + QString::number(slot->line);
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
