/*
 * Runs the tablet introduction as a sheet presented from a root screen. configureCompletion must
 * come first: it records the root, wires the introduction's callbacks and presents it. presented_
 * tracks the sheet on screen; "later" dismisses it and then runs the completion, while "now"
 * dismisses it and presents the settings in a new sheet. An event filter catches the sheet's
 * window being closed and dismisses from the root without running the completion. root_ and
 * presented_ are QPointers, so a deleted screen reads as absent.
 */
#include "smsimport/ui/NewSmsFeatureIPadFlow.h"

#include "platform/ui/NavigationController.h"
#include "smsimport/ui/NewSmsFeatureScreen.h"
#include "smsimport/ui/ServicePage.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"

#include <QEvent>

namespace {

// Preferred size of the introduction and of the settings sheet alike.
const QSize sheetSize(320, 400);

} // namespace

NewSmsFeatureIPadFlow::NewSmsFeatureIPadFlow(SmsImportStores stores, QObject* parent)
    : QObject(parent)
    , stores_(stores)
{
}

void NewSmsFeatureIPadFlow::presentSheet(NavigationController* sheet)
{
    sheet->setPreferredContentSize(sheetSize);
    // No root, or a refused presentation: nothing owns the sheet, so it is deleted here.
    if (!root_ || !root_->present(sheet)) {
        delete sheet;
        return;
    }
    presented_ = sheet;
    // Watched for Close so that a window closed by the user clears presented_ and dismisses from
    // the root.
    sheet->installEventFilter(this);
}

bool NewSmsFeatureIPadFlow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the sheet now presented counts; a replaced sheet's later Close is ignored.
    if (event->type() == QEvent::Close && watched == presented_) {
        presented_ = nullptr;
        if (root_)
            root_->dismiss();
    }
    return QObject::eventFilter(watched, event);
}

void NewSmsFeatureIPadFlow::configureCompletion(ViewController& root, std::function<void()> completion)
{
    root_ = &root;
    auto* screen = new NewSmsFeatureScreen;
    auto* sheet = new NavigationController(screen);
    sheet->setNavigationBarHidden(true);
    screen->setOnAboutParser([] { ServicePage::open(ServicePage::aboutParser()); });
    // "Later" and a tap outside the link share one path: dismiss first, then run the completion.
    const auto close = [this, completion] { dismissPopoverWithCompletion(completion); };
    screen->setOnConfigLater(close);
    screen->setOnEmptyPlace(close);
    screen->setOnConfigNow([this] { showSettings(); });
    presentSheet(sheet);
}

void NewSmsFeatureIPadFlow::dismissPopoverWithCompletion(std::function<void()> completion)
{
    // Nothing presented: returns without running the completion.
    if (!presented_)
        return;
    presented_->dismiss([this, completion = std::move(completion)] {
        presented_ = nullptr;
        if (completion)
            completion();
    });
}

void NewSmsFeatureIPadFlow::showSettings()
{
    // Without a sheet or a root the settings are not shown.
    if (!presented_ || !root_)
        return;
    // The sheet becomes the settings: the introduction goes and the settings take its place.
    presented_->dismiss(
        [this] { presentSheet(new NavigationController(new SmsHistorySettingsViewController(stores_))); });
}
