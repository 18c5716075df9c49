/*
 * Builds the phone introduction screen, wires "now", "later" and the parser link to the window's
 * callbacks, and makes it the window's root; the empty-place callback stays unset.
 */
#include "smsimport/ui/NewSmsFeatureIPhoneFlow.h"

#include "smsimport/ui/NewSmsFeatureScreen.h"
#include "smsimport/ui/ServicePage.h"

void NewSmsFeatureIPhoneFlow::configure(const Window& window)
{
    auto* screen = new NewSmsFeatureScreen;
    screen->setOnConfigNow([window] {
        window.showTabBar();
        window.showSmsSettings();
    });
    screen->setOnConfigLater([window] { window.showTabBar(); });
    screen->setOnAboutParser([] { ServicePage::open(ServicePage::aboutParser()); });
    window.setRoot(screen);
}
