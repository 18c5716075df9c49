/*
 * Lists the SMS history through SmsHistoryModel and paints each row with SmsHistoryRowPainter,
 * which reads the model's rows by index. Each model reload calls showHeadings, which switches
 * between the off notice, the empty hint and the table. A tap builds an action sheet from the
 * tapped entry and row. Opening a record goes through opener_, and opening settings either pushes
 * the settings screen or presents it as a sheet.
 */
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
#include "store/screens/UICoreDataStorage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int noticePointSize = 16;

} // namespace

SmsHistoryViewController::SmsHistoryViewController(SmsImportStores stores, QWidget* parent)
    : ViewController(parent)
    , stores_(stores)
    , model_(new SmsHistoryModel(stores.storage, this))
    , table_(new TableView(this))
    , notice_(new TappedTextView(this))
    , hint_(new QLabel(this))
{
    table_->setTableModel(model_);
    table_->setDelegate(this);
    // The rows are painted, not made of widgets.
    table_->setItemDelegate(new SmsHistoryRowPainter(
        [this](int row) { return row < int(model_->rows().size()) ? &model_->rows()[size_t(row)] : nullptr; }, table_));
    connect(model_, &TableModel::reloaded, this, &SmsHistoryViewController::showHeadings);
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
    // The hint and the table share the same stretch; showHeadings keeps only one of them visible.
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
    // Following starts each time the screen appears, which triggers a reload and so a showHeadings
    // call.
    model_->startFollowing();
}

void SmsHistoryViewController::viewWillDisappear()
{
    // Hidden, the list follows nothing and shows nothing.
    model_->stopFollowing();
}

void SmsHistoryViewController::showHeadings()
{
    const bool enabled = SmsSynchronizationSettings::shared().enabled();
    notice_->setVisible(!enabled);
    // The hint replaces the table only while import is on and the list is empty; while import is
    // off, the table stays visible even when it is empty.
    const bool empty = enabled && model_->rows().empty();
    hint_->setVisible(empty);
    table_->setVisible(!empty);
}

void SmsHistoryViewController::didSelectRowAt(const IndexPath& indexPath)
{
    // The entry is copied so the sheet's actions keep their data even if the model reloads before
    // a button is tapped.
    const SmsHistoryModel::Entry entry = model_->entries()[size_t(indexPath.row)];
    AlertRequest sheet;
    sheet.message = Localized(QStringLiteral("ИсторияОбработкиСМС_Сообщение"));
    sheet.presentingScreen = this;
    // canOpen is set only in the record branch of SmsHistoryRow::make, so a row that offers Open
    // has a record to copy.
    if (model_->rows()[size_t(indexPath.row)].canOpen) {
        sheet.buttons.push_back({Localized(QStringLiteral("ИсторияОбработкиСМС_Открыть")),
                                 [this, record = *entry.record](const QStringList&) { openRecord(record); }});
    }
    sheet.buttons.push_back(
        {Localized(QStringLiteral("ИсторияОбработкиСМС_Удалить")), [this, item = entry.item](const QStringList&) {
             // Only the history item is removed; on failure the store's error message is shown in
             // an alert.
             if (auto removed = stores_.storage.removeSmsHistory(item); !removed)
                 AlertHelper::showAlertFromWithMessage(this, removed.error().message);
         }});
    sheet.buttons.push_back({Localized(QStringLiteral("ИсторияОбработкиСМС_Отменить")), {}, true});
    AlertHelper::present(std::move(sheet));
}

void SmsHistoryViewController::openRecord(const Record& record)
{
    // Without an opener set, tapping Open does nothing.
    if (opener_)
        opener_(SmsHistoryRow::financeTabFor(record), record.operationDate, record.moId);
}

void SmsHistoryViewController::openSettings()
{
    auto* settings = new SmsHistorySettingsViewController(stores_);
    // On a phone with a navigation stack the settings are pushed, and viewWillAppear refreshes the
    // list on return. Otherwise they are presented as a sheet.
    if (NavigationController* navigation = navigationController(); navigation && !isPad()) {
        navigation->pushViewController(settings);
        return;
    }
    // The sheet may be closed without this screen appearing again: the notice follows it.
    connect(settings, &QObject::destroyed, this, [this] {
        if (isVisible())
            model_->refresh();
    });
    auto* sheet = new NavigationController(settings);
    sheet->setPreferredContentSize(QSize(320, 400));
    // If the sheet cannot be presented, it is deleted here.
    if (!present(sheet))
        delete sheet;
}
