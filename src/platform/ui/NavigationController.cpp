#include "platform/ui/NavigationController.h"

#include "platform/ui/NavigationBar.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

NavigationController::NavigationController(ViewController* root, QWidget* parent)
    : ViewController(parent)
    , bar_(new NavigationBar(this))
    , pages_(new QStackedWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar_);
    column->addWidget(pages_, 1);
    connect(bar_, &NavigationBar::backRequested, this, &NavigationController::popViewController);
    if (root)
        pushViewController(root);
}

void NavigationController::pushViewController(ViewController* screen)
{
    if (!screen || stack_.contains(screen))
        return;
    screen->loadViewIfNeeded(); // loaded before the screen below disappears
    stack_.append(screen);
    pages_->addWidget(screen);
    connect(screen, &ViewController::navigationItemChanged, this, [this, screen] {
        if (screen == topViewController() || (stack_.size() > 1 && screen == stack_.at(stack_.size() - 2)))
            showTop();
    });
    showTop();
}

void NavigationController::popViewController()
{
    if (stack_.size() > 1)
        removeTop();
}

void NavigationController::popToRootViewController()
{
    while (stack_.size() > 1)
        removeTop();
}

void NavigationController::replaceTopViewController(ViewController* screen)
{
    if (!screen || stack_.contains(screen))
        return;
    ViewController* leaving = stack_.isEmpty() ? nullptr : stack_.takeLast();
    pushViewController(screen);
    if (leaving)
        retire(leaving);
}

void NavigationController::removeTop()
{
    ViewController* leaving = stack_.takeLast();
    showTop(); // the screen below appears before the leaving one is taken away
    retire(leaving);
}

void NavigationController::retire(ViewController* leaving)
{
    pages_->removeWidget(leaving);
    leaving->disconnect(this);
    leaving->deleteLater();
}

void NavigationController::showTop()
{
    if (ViewController* top = topViewController())
        pages_->setCurrentWidget(top);
    // A screen coming into view may push another at once (a list that opens its only entry);
    // the bar then shows that one, not the screen that pushed it.
    bar_->showItem(topViewController(), stack_.size() > 1 ? stack_.at(stack_.size() - 2) : nullptr);
}

void NavigationController::keyPressEvent(QKeyEvent* event)
{
    // Escape goes back as the bar's back button does, while the bar offers it.
    if (event->matches(QKeySequence::Cancel) && bar_->backButton()->isVisibleTo(bar_)) {
        event->accept();
        popViewController();
        return;
    }
    ViewController::keyPressEvent(event);
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    bar_->setVisible(!hidden);
}
