#pragma once
// A person's moves about the application in the tests that walk it: clicks at the controls' places
// (a list's rows, a tab, a navigation bar's button), keys typed to the window, and the ways back a
// screen offers.
#include "shell_ui/DesktopInput.h"
#include "shell_ui/ShellFixture.h"

#include "platform/Localization.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "shell/ui/MenuController.h"
#include "support/EventLoop.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <functional>

// What a person does to move about: clicks at the controls' places, keys to the window, and the
// ways back a screen offers.
class Walker {
public:
    explicit Walker(ShellDevice& app)
        : app_(app)
    {
    }

    QWidget& window() const { return app_.shell.rootView(); }

    void click(QWidget* control)
    {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
        DesktopInput::click(control, control->rect().center());
        ASSERT_TRUE(runPostedWork());
    }

    void clickRow(TableView* table, int row, int section = 0)
    {
        ASSERT_NE(table, nullptr);
        const QModelIndex index = table->tableModel()->indexForRow({section, row});
        table->scrollTo(index);
        clickAt(table, table->visualRect(index));
    }

    // A click on what a list paints at `rect` of its viewport (a row, a button in a row).
    void clickAt(TableView* table, const QRect& rect)
    {
        ASSERT_NE(table, nullptr);
        ASSERT_FALSE(rect.isEmpty());
        DesktopInput::click(table->viewport(), rect.center());
        ASSERT_TRUE(runPostedWork());
    }

    // The entry named `entry` of the tablet's menu that `button` opens.
    void fromMenu(QPushButton* button, const char* entry)
    {
        click(button);
        auto* menu = find<MenuController>();
        ASSERT_NE(menu, nullptr);
        clickRow(menu->tableView(), menu->rowNamed(QString::fromLatin1(entry)));
    }

    void clickTab(QTabBar* bar, int tab)
    {
        DesktopInput::click(bar, bar->tabRect(tab).center());
        ASSERT_TRUE(runPostedWork());
    }

    // Typed into a field, key by key to its window, as a keyboard sends them.
    void type(QLineEdit* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        if (!field->window()->isActiveWindow())
            DesktopInput::bringToFront(*field->window());
        click(field);
        ASSERT_TRUE(waitFor("the field to take the keys", [&] { return field->hasFocus(); }));
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field->window()->windowHandle(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }

    template <class W = QWidget> W* find(const char* name = "") const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (W* widget : top->findChildren<W*>(*name ? QString::fromLatin1(name) : QString())) {
                if (widget->isVisible())
                    return widget;
            }
        }
        return nullptr;
    }

    // The button of a navigation bar that shows the action named `name` (or reading `name`).
    QToolButton* barButton(const QString& name) const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (QToolButton* button : top->findChildren<QToolButton*>()) {
                if (button->isVisible() && button->defaultAction() &&
                    (button->defaultAction()->objectName() == name || button->defaultAction()->text() == name))
                    return button;
            }
        }
        return nullptr;
    }

    // The balance screen's options, over it: a bar button on a phone, the panel's on a tablet.
    void openBalanceOptions()
    {
        const QString options = Localized(QStringLiteral("ОстаткиОпции"));
        if (QToolButton* inBar = barButton(options))
            return click(inBar);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (QPushButton* button : top->findChildren<QPushButton*>()) {
                if (button->isVisible() && button->text() == options)
                    return click(button);
            }
        }
        FAIL() << "no balance options";
    }

    // A window over the main one (a popover, a sheet, a menu, a dialog): the active one first.
    QWidget* windowOver() const
    {
        const auto over = [&](QWidget* top) {
            return top && top->isVisible() && top->isWindow() && top != window().window() &&
                !top->inherits("QTipLabel");
        };
        if (over(QApplication::activeWindow()))
            return QApplication::activeWindow();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (over(top))
                return top;
        }
        return nullptr;
    }

    // Back one step in the window over the main one (else in the main one): its stack's back
    // button while it has one; a window with none goes with Escape (or its close button).
    void back()
    {
        // Escape may close and delete the window.
        QPointer<QWidget> over = windowOver();
        QWidget* scope = over ? over.data() : &window();
        QList<NavigationController*> stacks = scope->findChildren<NavigationController*>();
        if (auto* own = qobject_cast<NavigationController*>(scope))
            stacks.prepend(own);
        for (NavigationController* stack : stacks) {
            if (stack->isVisible() && stack->window() == scope->window() && stack->viewControllers().size() > 1 &&
                stack->navigationBar()->backButton()->isVisible())
                return click(stack->navigationBar()->backButton());
        }
        ASSERT_NE(over, nullptr) << "no way back";
        QTest::keyClick(over->windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(runPostedWork());
        if (over && over->isVisible())
            over->close();
        ASSERT_TRUE(runPostedWork());
    }

    // Each segment of every segmented control on show, with a look after each.
    void eachSegment(const std::function<void(int)>& after)
    {
        auto* control = find<CustomSegmentedControl>();
        ASSERT_NE(control, nullptr);
        for (int i = 0; control->buttonAt(i); ++i) {
            click(control->buttonAt(i));
            after(i);
        }
    }

private:
    ShellDevice& app_;
};
