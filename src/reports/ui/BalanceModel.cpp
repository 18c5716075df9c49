#include "reports/ui/BalanceModel.h"

#include "entry/kit/ui/PlaceIcon.h"
#include "foundation/Days.h"
#include "platform/Clock.h"
#include "reports/BalanceAmountText.h"
#include "reports/BalanceCollapseState.h"
#include "reports/BalanceListLayout.h"
#include "reports/BalanceSnapshotReader.h"
#include "reports/BalanceTree.h"
#include "reports/ReportsLog.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "sync/engine/SyncBase.h"

#include <QTimer>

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

BalanceModel::BalanceModel(SyncBase& engine, Stores stores, QObject* parent)
    : StoreListModel(StoreEvents::balances | StoreEvents::places, parent)
    , engine_(engine)
    , stores_(stores)
    , midnight_(new QTimer(this))
{
    midnight_->setSingleShot(true);
    midnight_->setTimerType(Qt::PreciseTimer);
    connect(midnight_, &QTimer::timeout, this, [this] { refreshBalance(); });
    // The loading row shows until the first read.
    showRows();
}

BalanceModel::~BalanceModel() = default;

void BalanceModel::changeUser()
{
    if (collapse_ && engine_.userIdentString() == identString_)
        return;
    identString_ = engine_.userIdentString();
    collapse_ = std::make_unique<BalanceCollapseState>(identString_);
    clear();
    showRows();
}

void BalanceModel::clear()
{
    inputs_ = {};
    arrayBalances_.clear();
}

void BalanceModel::read()
{
    refreshBalance();
}

bool BalanceModel::refreshBalance()
{
    if (isBalanceRecounting_)
        return false;
    isBalanceRecounting_ = true;
    // A restricted member never recounts: the server's balances stand.
    if (stores_.writer.ifNeedRecountBalanceByDate() && !stores_.writer.userRightAccess())
        recountBalance();
    else
        QTimer::singleShot(200, this, [this] { loadBalance(); });
    return true;
}

void BalanceModel::recountBalance()
{
    // The answer comes on the main thread, only while the model lives.
    engine_.calculateBalance(this, [this](bool recounted) {
        // A recount that failed is not marked done: the next refresh tries again.
        if (recounted)
            stores_.writer.setCountBalanceDate(nextDay(Clock::shared().now()));
        loadBalance();
    });
}

void BalanceModel::loadBalance()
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
    showRows();
    armMidnightTimer();
    isBalanceRecounting_ = false;
    emit loaded();
}

void BalanceModel::armMidnightTimer()
{
    // A second past midnight, so a timer that fires a little early still finds the new day.
    const QDateTime now = Clock::shared().now();
    midnight_->start(int(std::max<qint64>(now.msecsTo(nextDay(now)), 0) + 1000));
}

void BalanceModel::toggleRow(int tableRow)
{
    const auto slot = BalanceListLayout::slotAt(arrayBalances_, tableRow);
    if (!slot || slot->line != 0)
        return;
    BalanceRow& row = arrayBalances_[size_t(slot->listRow)];
    collapse_->toggle(row);
    inputs_.collapsed = collapse_->keys();
    if (!row.isTotal())
        BalanceTree::retotal(arrayBalances_, inputs_);
    showRows();
}

int BalanceModel::heightAt(int tableRow) const
{
    const auto slot = BalanceListLayout::slotAt(arrayBalances_, tableRow);
    return slot && slot->line > 0 ? 24 : 40;
}

TableCell::Group BalanceModel::groupAt(int tableRow) const
{
    const auto slot = BalanceListLayout::slotAt(arrayBalances_, tableRow);
    if (!slot || slot->line != 0)
        return TableCell::Group::None;
    return arrayBalances_[size_t(slot->listRow)].closed ? TableCell::Group::Closed : TableCell::Group::Open;
}

int BalanceModel::numberOfRowsInSection(int) const
{
    return BalanceListLayout::rowCount(arrayBalances_);
}

TableCell BalanceModel::cellForRowAt(const IndexPath& indexPath) const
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
            cell.image = PlaceIcon::of(row.place->iconData);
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

QString BalanceModel::rowIdAt(const IndexPath& indexPath) const
{
    // A place's (or the total's) line by the place and the line; the loading row by itself.
    const auto slot = BalanceListLayout::slotAt(arrayBalances_, indexPath.row);
    if (!slot)
        return QStringLiteral("loading");
    return arrayBalances_[size_t(slot->listRow)].key() + QLatin1Char('/') + QString::number(slot->line);
}
