/*
 * Lists the hour offsets from -widest to +widest as one section of text rows. Tapping a row hands
 * its offset to chosen_ and then closes the screen.
 */
#include "smsimport/ui/SmsTimezoneOffsetViewController.h"

#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"

namespace {

constexpr int widest = 12;

} // namespace

SmsTimezoneOffsetViewController::SmsTimezoneOffsetViewController(std::function<void(qint32)> chosen, QWidget* parent)
    : ViewController(parent)
    , table_(new TableView(this))
    , chosen_(std::move(chosen))
{
    table_->fillScreen(this, this, this);
    table_->reloadData();
}

int SmsTimezoneOffsetViewController::numberOfRowsInSection(int) const
{
    // With widest 12 this gives 25 rows: row 0 is -12, row 12 is 0 and row 24 is +12.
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
    // The choice is reported before the screen closes, so the settings screen has stored it by
    // then.
    ScreenPresenter::close(*this);
}
