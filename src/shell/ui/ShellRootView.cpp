#include "shell/ui/ShellRootView.h"

#include "platform/ui/NavigationController.h"
#include "shell/ui/RootTabBarController.h"

ShellRootView::ShellRootView(NavigationController* login, RootTabBarController* main, QWidget* parent)
    : QStackedWidget(parent)
    , login_(login)
    , main_(main)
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

void ShellRootView::setMainScreenAsRoot()
{
    main_->selectFinanceRoot();
    setCurrentWidget(main_);
}
