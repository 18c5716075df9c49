#pragma once
// A tab-bar container: screens side by side behind a bar of tabs at the bottom, only the
// selected one visible. The tabs are fixed by the program (the user cannot move them); a screen
// added here belongs to the container.
#include "platform/ui/ViewController.h"

class QStackedWidget;
class QTabBar;

class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QWidget* parent = nullptr);

    // Appends a tab; its index.
    int addTab(ViewController* screen, const QString& title);
    int count() const;
    int selectedIndex() const;
    void setSelectedIndex(int index);
    ViewController* viewControllerAt(int index) const;
    QTabBar* tabBar() const { return bar_; }

signals:
    void selectedIndexChanged(int index);

private:
    QStackedWidget* pages_;
    QTabBar* bar_;
};
