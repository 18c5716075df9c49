/*
 * Keeps the login stack and the main screen as two pages of one stack and shows the login stack
 * first; switching to the main screen runs its reset hook before showing it.
 */
#include "shell/ui/ShellRootView.h"

#include "platform/ui/NavigationController.h"

ShellRootView::ShellRootView(NavigationController* login, ViewController* main, std::function<void()> showFirstScreen,
                             QWidget* parent)
    : QStackedWidget(parent)
    , login_(login)
    , main_(main)
    , showFirstScreen_(std::move(showFirstScreen))
{
    addWidget(login_);
    addWidget(main_);
    setCurrentWidget(login_);
}

bool ShellRootView::isLoginRoot() const
{
    return currentWidget() == login_;
}

void ShellRootView::setLoginViewAsRoot()
{
    if (!isLoginRoot())
        setCurrentWidget(login_);
}

bool ShellRootView::isMainScreenRoot() const
{
    return currentWidget() == main_;
}

void ShellRootView::setMainScreenAsRoot()
{
    // The hook runs while the main screen is still hidden, so it appears already reset; an empty
    // hook is skipped.
    if (showFirstScreen_)
        showFirstScreen_();
    setCurrentWidget(main_);
}
