/*
 * Shows and edits the shared SMS import settings as a table laid out by sections(), with headers
 * from headerKeys at the same index. Every tap or picker result writes to
 * SmsSynchronizationSettings::shared() and then calls save(), which stores the settings, shows or
 * hides the footer and rebuilds the table. The place, category and source pickers report back
 * through setRepositoryWith and setCategoryWith, and selectedRow_ tells those callbacks which
 * setting the choice is for. Switching import on fills unset places, category and source, then
 * either warns about a collision or shows the how-to popover.
 */
#include "smsimport/ui/SmsHistorySettingsViewController.h"

#include "entry/kit/ui/PlaceIcon.h"
#include "entry/kit/ui/SelectCategoryViewController.h"
#include "entry/kit/ui/SelectRepositoryViewController.h"
#include "entry/kit/ui/SelectTreeSourceViewController.h"
#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "smsimport/ui/ServicePage.h"
#include "smsimport/ui/SmsHowToViewController.h"
#include "smsimport/ui/SmsTimezoneOffsetViewController.h"
#include "smsimport/ui/TappedTextView.h"
#include "store/screens/UICoreDataStorage.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {

SmsSynchronizationSettings& settings()
{
    return SmsSynchronizationSettings::shared();
}

// Section by section, the rows each shows while import is on.
const std::vector<std::vector<SmsHistorySettingsViewController::Row>>& sections()
{
    using R = SmsHistorySettingsViewController;
    // Indexed by section and then by row, so a Row value's number does not fix its position. While
    // import is off, only the first section is shown.
    static const std::vector<std::vector<R::Row>> layout{{R::enableRow},   {R::placeRow},
                                                         {R::categoryRow}, {R::sourceRow},
                                                         {R::placeToRow},  {R::commentRow, R::offsetRow}};
    return layout;
}

// Parallel to sections(): entry 0 is empty because the first section has no header.
const char* const headerKeys[] = {"",
                                  "СмсНастройкиСчетСписаний",
                                  "СмсНастройкиКатегорияРасходов",
                                  "СмсНастройкиИсточникДоходов",
                                  "СмсНастройкиВторойСчет",
                                  "СмсНастройкиДополнительныеПараметры"};

// Returns the first place whose id differs from other, or nothing when the list is empty or every
// id equals other.
std::optional<qint64> firstPlaceOtherThan(const std::vector<MyObject>& places, qint64 other)
{
    const auto found =
        std::find_if(places.begin(), places.end(), [other](const MyObject& p) { return p.moId != other; });
    return found == places.end() ? std::nullopt : std::optional<qint64>(found->moId);
}

ScreenPresenter presenter()
{
    // Tablets and phones get different presentation idioms for the pickers.
    return ScreenPresenter(isPad() ? ScreenPresenter::Idiom::tablet : ScreenPresenter::Idiom::phone);
}

} // namespace

SmsHistorySettingsViewController::SmsHistorySettingsViewController(SmsImportStores stores, QWidget* parent)
    : ViewController(parent)
    , stores_(stores)
    , table_(new TableView(this))
    , info_(new TappedTextView(this))
{
    table_->setDataSource(this);
    table_->setDelegate(this);
    info_->setStyleSheet(QStringLiteral("background: rgb(237, 232, 232); color: rgb(109, 109, 109)"));
    info_->document()->setDocumentMargin(10);
    info_->setMaximumHeight(120);
    // A link in the footer opens the parser service page; a tap outside the link closes the how-to
    // popover if it is still alive.
    info_->setOnLink([] { ServicePage::open(ServicePage::aboutParser()); });
    info_->setOnOutsideLink([this] {
        if (howTo_)
            howTo_->dismiss();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_, 1);
    layout->addWidget(info_);
}

void SmsHistorySettingsViewController::viewDidLoad()
{
    info_->setLinkedText(Localized(QStringLiteral("СмсНастройкиФутерПервойСтроки")));
    // Saving here, with nothing changed, sets the footer's visibility and builds the first table.
    save();
}

QString SmsHistorySettingsViewController::timezoneOffsetToString(qint32 hours)
{
    const qint32 size = std::abs(hours);
    // The word key depends on the absolute value: 1 takes the first key, 2 to 4 the second, and
    // everything else the third. So -3 gives number "-3" with the second key, and 0 gives "0" with
    // the third.
    const QString key = size == 1 ? QStringLiteral("час")
        : size >= 2 && size <= 4  ? QStringLiteral("часа")
                                  : QStringLiteral("часов");
    // %+d puts a sign on every non-zero value, so 5 becomes "+5"; 0 is written without a sign.
    const QString number = hours == 0 ? QStringLiteral("0") : QString::asprintf("%+d", hours);
    return Localization::format(key, {number});
}

SmsHistorySettingsViewController::Row SmsHistorySettingsViewController::rowAt(const IndexPath& indexPath)
{
    // Assumes indexPath is within the sections() layout; there is no bounds check.
    return sections()[size_t(indexPath.section)][size_t(indexPath.row)];
}

int SmsHistorySettingsViewController::numberOfSections() const
{
    // The section count depends on the enabled flag, which is why every toggle must end in save()
    // so the table reloads.
    return settings().enabled() ? int(sections().size()) : 1;
}

int SmsHistorySettingsViewController::numberOfRowsInSection(int section) const
{
    return int(sections()[size_t(section)].size());
}

QString SmsHistorySettingsViewController::titleForHeaderInSection(int section) const
{
    return section == 0 ? QString() : Localized(QString::fromUtf8(headerKeys[section]));
}

std::vector<MyObject> SmsHistorySettingsViewController::places() const
{
    // A failed read is shown as an empty list, so each place row falls back to its prompt text.
    return stores_.storage.getAllRepositoriesWithHidenWithDuty(false, false).value_or(std::vector<MyObject>{});
}

TableCell SmsHistorySettingsViewController::objectCell(qint64 id, const std::vector<MyObject>& objects,
                                                       bool withIcon) const
{
    TableCell cell;
    cell.accessory = TableCell::Accessory::DisclosureIndicator;
    const auto found = std::find_if(objects.begin(), objects.end(), [id](const MyObject& o) { return o.moId == id; });
    // An id that is not in the list (for example unset, or a deleted object) shows the prompt text
    // with no icon.
    if (found == objects.end()) {
        cell.text = Localized(QStringLiteral("Выберите счет для СМС"));
        return cell;
    }
    cell.text = found->name;
    if (withIcon)
        cell.image = PlaceIcon::of(found->iconData);
    return cell;
}

TableCell SmsHistorySettingsViewController::cellForRowAt(const IndexPath& indexPath) const
{
    const auto checked = [](const QString& text, bool on) {
        TableCell cell;
        cell.text = text;
        cell.accessory = on ? TableCell::Accessory::Checkmark : TableCell::Accessory::None;
        return cell;
    };
    switch (rowAt(indexPath)) {
    case enableRow:
        return checked(Localized(QStringLiteral("СмсНастройкиОбработкаСМС")), settings().enabled());
    case placeRow:
        return objectCell(settings().place(), places(), true);
    case placeToRow:
        return objectCell(settings().placeTo(), places(), true);
    case categoryRow:
        return objectCell(
            settings().category(),
            stores_.storage.getCategoriesTreeWithHidenWithDuty(false, false).value_or(std::vector<MyObject>{}), false);
    case sourceRow:
        return objectCell(
            settings().source(),
            stores_.storage.getSourceTreeWithHidenWithDuty(false, false).value_or(std::vector<MyObject>{}), false);
    case commentRow:
        return checked(Localized(QStringLiteral("СмсНастройкиТекстВКомментарий")), settings().saveSmsToComment());
    case offsetRow: {
        TableCell cell;
        cell.text = Localized(QStringLiteral("СмсНастройкиЧасовойПояс"));
        cell.detailText = timezoneOffsetToString(settings().timezoneOffset());
        cell.detailGivesWay = true;
        cell.accessory = TableCell::Accessory::DisclosureIndicator;
        return cell;
    }
    }
    // Reached only for a value outside the enum; it gives an empty cell.
    return {};
}

void SmsHistorySettingsViewController::didSelectRowAt(const IndexPath& indexPath)
{
    // Remembered for the picker callbacks, because placeRow and placeToRow open the same place
    // picker, and the category and source pickers report through the same setCategoryWith.
    selectedRow_ = rowAt(indexPath);
    switch (selectedRow_) {
    case enableRow:
        onEnableFlagChange(!settings().enabled());
        return;
    case commentRow:
        settings().setSaveSmsToComment(!settings().saveSmsToComment());
        save();
        return;
    case placeRow:
    case placeToRow:
        presenter().show(*this, new SelectRepositoryViewController(this, 1, stores_.places), QSize(320, 480), table_);
        return;
    case categoryRow:
        presenter().show(*this, new SelectCategoryViewController(this, stores_.storage, stores_.defaults),
                         QSize(320, 480), table_);
        return;
    case sourceRow:
        presenter().show(*this, new SelectTreeSourceViewController(this, stores_.storage, stores_.defaults),
                         QSize(320, 480), table_);
        return;
    case offsetRow:
        presenter().show(*this, new SmsTimezoneOffsetViewController([this](qint32 hours) { setTimezoneOffset(hours); }),
                         QSize(320, 480), table_);
        return;
    }
}

void SmsHistorySettingsViewController::onEnableFlagChange(bool enabled)
{
    // The flag is set before the defaults are filled, and save() runs once after all of them, so
    // the store and the table see the finished state together.
    settings().setEnabled(enabled);
    bool collision = false;
    if (enabled) {
        collision = initPlacesOrCheckCollision();
        if (settings().category() == SmsSynchronizationSettings::unset) {
            // An unset category or source takes the first entry of its tree; if the tree is empty
            // or cannot be read, it stays unset.
            if (auto any = stores_.storage.getCategoriesTreeWithHidenWithDuty(false, false); any && !any->empty())
                settings().setCategory(any->front().moId);
        }
        if (settings().source() == SmsSynchronizationSettings::unset) {
            if (auto any = stores_.storage.getSourceTreeWithHidenWithDuty(false, false); any && !any->empty())
                settings().setSource(any->front().moId);
        }
    }
    save();
    // The how-to is shown only when switching on and no collision alert is pending, so the two
    // never appear together.
    if (enabled && !collision)
        showHowTo();
}

bool SmsHistorySettingsViewController::initPlacesOrCheckCollision()
{
    const std::vector<MyObject> visible = places();
    constexpr qint64 unset = SmsSynchronizationSettings::unset;
    // The place is filled first, avoiding the second place; the second place is then filled
    // avoiding the place just chosen. With places 5 and 7 and both unset, the place becomes 5 and
    // the second place 7. With only place 5, the second place stays unset.
    if (settings().place() == unset)
        settings().setPlace(firstPlaceOtherThan(visible, settings().placeTo()).value_or(unset));
    if (settings().placeTo() == unset)
        settings().setPlaceTo(firstPlaceOtherThan(visible, settings().place()).value_or(unset));
    return checkCollision();
}

bool SmsHistorySettingsViewController::checkCollision()
{
    if (!settings().placeObjsCollision())
        return false;
    // The alert is queued on the main queue, so it appears after the current handler and save()
    // have finished.
    MainQueue::async(this, [this] {
        AlertHelper::showAlertFromWithMessage(this, Localized(QStringLiteral("КоллизияИсточниковОбработкиСМС")));
    });
    return true;
}

void SmsHistorySettingsViewController::save()
{
    settings().persistSettings();
    // The footer is visible only while import is on.
    info_->setVisible(settings().enabled());
    table_->reloadData();
}

void SmsHistorySettingsViewController::showHowTo()
{
    auto* howTo = new SmsHowToViewController([] { ServicePage::open(ServicePage::aboutParser()); },
                                             [this] { howTo_->dismiss(); });
    howTo->setModalPresentationStyle(PresentationStyle::Popover);
    howTo->setPreferredContentSize(QSize(325, 180));
    howTo->setPopoverSourceWidget(table_);
    // If the popover cannot be presented, it is deleted here because nothing else owns it; howTo_
    // stays as it was.
    if (present(howTo))
        howTo_ = howTo;
    else
        delete howTo;
}

void SmsHistorySettingsViewController::setRepositoryWith(const MyObject& place)
{
    // Any selected row other than placeToRow, including placeRow, sets the first place.
    if (selectedRow_ == placeToRow)
        settings().setPlaceTo(place.moId);
    else
        settings().setPlace(place.moId);
    save();
    // Re-checked after every place change, so choosing the same place twice raises the alert.
    checkCollision();
}

void SmsHistorySettingsViewController::setCategoryWith(const MyObject& category)
{
    // Only sourceRow sets the source; every other selected row sets the category.
    if (selectedRow_ == sourceRow)
        settings().setSource(category.moId);
    else
        settings().setCategory(category.moId);
    save();
}

void SmsHistorySettingsViewController::setTimezoneOffset(qint32 hours)
{
    settings().setTimezoneOffset(hours);
    save();
}
