#include "smsimport/ui/SmsTimezoneOffsetViewController.h"

#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"

#include <QVBoxLayout>

namespace {

constexpr int widest = 12;

} // namespace

SmsTimezoneOffsetViewController::SmsTimezoneOffsetViewController(std::function<void(qint32)> chosen, QWidget* parent)
    : ViewController(parent)
    , table_(new TableView(this))
    , chosen_(std::move(chosen))
{
    table_->setDataSource(this);
    table_->setDelegate(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    table_->reloadData();
}

int SmsTimezoneOffsetViewController::numberOfRowsInSection(int) const
{
    return 2 * widest + 1;
}

TableCell SmsTimezoneOffsetViewController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    cell.text = SmsHistorySettingsViewController::timezoneOffsetToString(indexPath.row - widest);
    return cell;
}

void SmsTimezoneOffsetViewController::didSelectRowAt(const IndexPath& indexPath)
{
    chosen_(indexPath.row - widest);
    ScreenPresenter::close(*this);
}
