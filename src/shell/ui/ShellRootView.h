#pragma once
// The window's content: the login stack while nobody is logged in, the main screen after login.
// Swapping them shows one and hides the other, so each screen hears that it appears or goes.
#include "shell/WindowRoots.h"

#include <QStackedWidget>

#include <functional>

class NavigationController;
class ViewController;

class ShellRootView final : public QStackedWidget, public WindowRoots {
    Q_OBJECT
public:
    // Both belong to the view from here on; the login stack is shown first. `showFirstScreen`
    // brings the main screen back to its operation screen before it is shown.
    ShellRootView(NavigationController* login, ViewController* main, std::function<void()> showFirstScreen,
                  QWidget* parent = nullptr);

    bool isLoginRoot() const;

    void setLoginViewAsRoot() override;
    void setMainScreenAsRoot() override;
    bool isMainScreenRoot() const override;

private:
    NavigationController* login_;
    ViewController* main_;
    std::function<void()> showFirstScreen_;
};
