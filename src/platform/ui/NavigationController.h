#pragma once
// A navigation container: a stack of screens under a navigation bar, only the top one visible.
// Pushed screens belong to the container; a popped screen is deleted once it is off screen.
// Escape within it goes back as the bar's back button does, while the bar shows that button.
#include "platform/ui/ViewController.h"

class NavigationBar;
class QStackedWidget;

class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root, QWidget* parent = nullptr);

    void pushViewController(ViewController* screen);
    // Does nothing while only the root is left.
    void popViewController();
    void popToRootViewController();
    // `screen` takes the top screen's place, which is deleted once it is off screen; with an
    // empty stack it becomes the root.
    void replaceTopViewController(ViewController* screen);

    QList<ViewController*> viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.isEmpty() ? nullptr : stack_.last(); }

    NavigationBar* navigationBar() const { return bar_; }
    void setNavigationBarHidden(bool hidden);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void removeTop();
    // Takes a screen that left the stack off the pages; it is deleted once it is off screen.
    void retire(ViewController* leaving);
    void showTop();

    NavigationBar* bar_;
    QStackedWidget* pages_;
    QList<ViewController*> stack_;
};
