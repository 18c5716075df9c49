#include "smsimport/ui/SmsHistoryViewController.h"

#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "foundation/ui/LightFont.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "smsimport/ui/SmsHistoryRowPainter.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"
#include "smsimport/ui/TappedTextView.h"
#include "store/common/StoreEvents.h"
#include "store/screens/UICoreDataStorage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int noticePointSize = 16;

} // namespace

SmsHistoryViewController::SmsHistoryViewController(SmsImportStores stores, QWidget* parent)
    : ViewController(parent)
    , stores_(stores)
    , table_(new TableView(this))
    , notice_(new TappedTextView(this))
    , hint_(new QLabel(this))
{
    table_->setDataSource(this);
    table_->setDelegate(this);
    // The rows are painted, not made of widgets.
    table_->setItemDelegate(
        new SmsHistoryRowPainter([this](int row) -> const SmsHistoryRow& { return rows_[size_t(row)]; }, table_));
    notice_->setFixedHeight(40);
    notice_->setFont(lightFont(noticePointSize));
    notice_->setOnLink([this] { openSettings(); });
    hint_->setFont(lightFont(noticePointSize));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(notice_);
    layout->addWidget(table_, 1);
    layout->addWidget(hint_, 1);
    notice_->hide();
    hint_->hide();
}

SmsHistoryViewController::~SmsHistoryViewController() = default;

void SmsHistoryViewController::viewDidLoad()
{
    notice_->setLinkedText(Localized(QStringLiteral("Обработка СМС отключена")));
    notice_->setAlignment(Qt::AlignCenter);
    hint_->setText(
        Localized(QStringLiteral("Скопируйте СМС и откройте 'Penniweave', обработка произойдёт автоматически")));
}

void SmsHistoryViewController::viewWillAppear()
{
    following_ = StoreEvents::follow(this, StoreEvents::smsItems | StoreEvents::records | StoreEvents::places,
                                     [this] { reload(); });
    reload();
}

void SmsHistoryViewController::viewWillDisappear()
{
    // Hidden, the list follows nothing and shows nothing.
    disconnect(following_);
    entries_.clear();
    rows_.clear();
    table_->reloadData();
}

void SmsHistoryViewController::reload()
{
    entries_.clear();
    rows_.clear();
    for (SmsHistory& item : stores_.storage.getSmsHistoryItems().value_or(std::vector<SmsHistory>{})) {
        Entry entry{std::move(item), std::nullopt};
        if (entry.item.record) {
            Record record;
            record.pk = *entry.item.record;
            if (stores_.storage.refreshObject(record))
                entry.record = record;
        }
        rows_.push_back(SmsHistoryRow::make(entry.item, entry.record, currencyNameFor(entry)));
        entries_.push_back(std::move(entry));
    }
    showHeadings();
    table_->reloadData();
}

void SmsHistoryViewController::showHeadings()
{
    const bool enabled = SmsSynchronizationSettings::shared().enabled();
    notice_->setVisible(!enabled);
    const bool empty = enabled && rows_.empty();
    hint_->setVisible(empty);
    table_->setVisible(!empty);
}

QString SmsHistoryViewController::currencyNameFor(const Entry& entry) const
{
    Currency currency;
    if (entry.record) {
        if (entry.record->currency) {
            currency.pk = *entry.record->currency;
            if (stores_.storage.refreshObject(currency))
                return currency.name;
        }
        for (const Currency& known : stores_.storage.getCurrancies().value_or(std::vector<Currency>{})) {
            if (known.moId == entry.record->currencyID)
                return known.name;
        }
        return {};
    }
    if (!entry.item.currency)
        return {};
    currency.pk = *entry.item.currency;
    return stores_.storage.refreshObject(currency) ? currency.name : QString();
}

int SmsHistoryViewController::numberOfRowsInSection(int) const
{
    return int(rows_.size());
}

TableCell SmsHistoryViewController::cellForRowAt(const IndexPath& indexPath) const
{
    // What the row says, for whoever reads the list; SmsHistoryRowPainter draws it.
    const SmsHistoryRow& row = rows_[size_t(indexPath.row)];
    TableCell cell;
    cell.text = row.message;
    cell.detailText = row.summa;
    cell.detailTextColor = row.summaColor;
    return cell;
}

QString SmsHistoryViewController::rowIdAt(const IndexPath& indexPath) const
{
    return QString::number(entries_[std::size_t(indexPath.row)].item.pk);
}

void SmsHistoryViewController::didSelectRowAt(const IndexPath& indexPath)
{
    const Entry entry = entries_[size_t(indexPath.row)];
    AlertRequest sheet;
    sheet.message = Localized(QStringLiteral("ИсторияОбработкиСМС_Сообщение"));
    sheet.presentingScreen = this;
    if (rows_[size_t(indexPath.row)].canOpen) {
        sheet.buttons.push_back({Localized(QStringLiteral("ИсторияОбработкиСМС_Открыть")),
                                 [this, record = *entry.record](const QStringList&) { openRecord(record); }});
    }
    sheet.buttons.push_back(
        {Localized(QStringLiteral("ИсторияОбработкиСМС_Удалить")), [this, item = entry.item](const QStringList&) {
             if (auto removed = stores_.storage.removeSmsHistory(item); !removed)
                 AlertHelper::showAlertFromWithMessage(this, removed.error().message);
             reload();
         }});
    sheet.buttons.push_back({Localized(QStringLiteral("ИсторияОбработкиСМС_Отменить")), {}});
    AlertHelper::present(std::move(sheet));
}

void SmsHistoryViewController::openRecord(const Record& record)
{
    if (opener_)
        opener_(SmsHistoryRow::financeTabFor(record), record.operationDate, record.moId);
}

void SmsHistoryViewController::openSettings()
{
    auto* settings = new SmsHistorySettingsViewController(stores_);
    if (NavigationController* navigation = navigationController(); navigation && !isPad()) {
        navigation->pushViewController(settings);
        return;
    }
    // The sheet may be closed without this screen appearing again: the notice follows it.
    connect(settings, &QObject::destroyed, this, [this] {
        if (isVisible())
            reload();
    });
    auto* sheet = new NavigationController(settings);
    sheet->setPreferredContentSize(QSize(320, 400));
    if (!present(sheet))
        delete sheet;
}
