#include "platform/ui/ScreenPresenter.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

ScreenPresenter::ScreenPresenter(Idiom idiom)
    : idiom_(idiom)
{
}

void ScreenPresenter::show(ViewController& from, ViewController* screen, QSize popoverSize, QWidget* anchor) const
{
    if (idiom_ == Idiom::phone) {
        if (NavigationController* navigation = from.navigationController()) {
            navigation->pushViewController(screen);
            return;
        }
    } else {
        screen->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
        screen->setPreferredContentSize(popoverSize);
        screen->setPopoverSourceWidget(anchor);
    }
    if (!from.present(screen))
        delete screen;
}

void ScreenPresenter::close(ViewController& screen)
{
    if (screen.presentingViewController()) {
        screen.dismiss();
        return;
    }
    if (NavigationController* navigation = screen.navigationController())
        navigation->popViewController();
}
