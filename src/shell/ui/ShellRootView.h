#pragma once
// The window's content: the login stack while nobody is logged in, the main screen after login.
// Swapping them shows one and hides the other, so each screen hears that it appears or goes.
#include "shell/WindowRoots.h"

#include <QStackedWidget>

class NavigationController;
class RootTabBarController;

class ShellRootView final : public QStackedWidget, public WindowRoots {
    Q_OBJECT
public:
    // Both belong to the view from here on; the login stack is shown first.
    ShellRootView(NavigationController* login, RootTabBarController* main, QWidget* parent = nullptr);

    bool isLoginRoot() const;

    void setLoginViewAsRoot() override;
    void setMainScreenAsRoot() override;

private:
    NavigationController* login_;
    RootTabBarController* main_;
};
