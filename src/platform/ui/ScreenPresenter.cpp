/*
 * Shows a screen in the idiom's way: on a phone it is pushed when the asking screen has a stack,
 * otherwise it is wrapped in a new navigation container and presented, on a tablet as a popover
 * with a cancel button; close and replace look at how a screen is shown now to undo or swap it in
 * kind.
 */
#include "platform/ui/ScreenPresenter.h"

#include "platform/Localization.h"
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
    }
    // A navigation bar of its own carries the screen's title and buttons and takes its pushes.
    auto* shown = new NavigationController(screen);
    if (idiom_ == Idiom::tablet) {
        shown->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
        shown->setPreferredContentSize(popoverSize);
        shown->setPopoverSourceWidget(anchor);
        addCancel(screen);
    }
    // If presenting is refused, the wrapper is deleted rather than left without an owner.
    if (!from.present(shown))
        delete shown;
}

void ScreenPresenter::close(ViewController& screen)
{
    if (screen.presentingViewController()) {
        screen.dismiss();
        return;
    }
    NavigationController* navigation = screen.navigationController();
    if (!navigation)
        return;
    // Above the root the screen is popped; as the root it takes its presented container down, and
    // a root that was never presented stays.
    if (navigation->viewControllers().size() > 1)
        navigation->popViewController();
    else if (navigation->presentingViewController())
        navigation->dismiss();
}

void ScreenPresenter::replace(ViewController& current, ViewController* next)
{
    NavigationController* navigation = current.navigationController();
    if (!navigation) {
        // With no stack to put it in, next is deleted, since the call took it over.
        delete next;
        return;
    }
    if (navigation->presentingViewController() &&
        navigation->modalPresentationStyle() == ViewController::PresentationStyle::Popover)
        addCancel(next);
    navigation->replaceTopViewController(next);
}

void ScreenPresenter::addCancel(ViewController* screen)
{
    if (!screen->leftBarButtons().isEmpty())
        return;
    // Parented to the screen, the action goes with it.
    auto* cancel = new QAction(Localized(QStringLiteral("Отмена")), screen);
    cancel->setObjectName(QStringLiteral("cancelBarButton"));
    QObject::connect(cancel, &QAction::triggered, screen, [screen] { close(*screen); });
    screen->setLeftBarButtons({cancel});
}
