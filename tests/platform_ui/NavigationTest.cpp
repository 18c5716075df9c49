// The navigation container: lifecycle calls on push and pop, the bar's title and back button,
// bar buttons of the top screen, deletion of popped screens, and Escape going back.
#include "RecordingScreen.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include <gtest/gtest.h>

TEST(NavigationController, PushAndPopCallTheLifecycleInOrder)
{
    QStringList log;
    NavigationController navigation(new RecordingScreen("root", &log));
    navigation.show();
    // Held by QPointer so the end of the test can see whether the popped screen was deleted.
    QPointer<ViewController> detail = new RecordingScreen("detail", &log);
    navigation.pushViewController(detail);
    navigation.popViewController();
    // With only the root left this pop changes nothing: the log gains no entry and one screen
    // stays.
    navigation.popViewController(); // the root stays

    // A pushed screen loads before the one under it disappears, and each screen going away
    // disappears before the one coming back appears.
    EXPECT_EQ(log,
              (QStringList{"root.load", "root.appear", "detail.load", "root.disappear", "detail.appear",
                           "detail.disappear", "root.appear"}));
    EXPECT_EQ(navigation.viewControllers().size(), 1);
    // Runs the posted deferred deletions so that the popped screen's deletion can be checked now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(detail.isNull()) << "a popped screen is deleted";
}

TEST(NavigationController, BarShowsTitleBackButtonAndTheTopScreensButtons)
{
    QStringList log;
    auto* root = new RecordingScreen("Balance", &log);
    NavigationController navigation(root);
    navigation.show();
    NavigationBar* bar = navigation.navigationBar();
    EXPECT_EQ(bar->titleText(), "Balance");
    EXPECT_FALSE(bar->backButton()->isVisible());

    auto* detail = new RecordingScreen("Wallet", &log);
    navigation.pushViewController(detail);
    EXPECT_EQ(bar->titleText(), "Wallet");
    EXPECT_TRUE(bar->backButton()->isVisible());
    // The back button's text carries the title of the screen it leads back to.
    EXPECT_TRUE(bar->backButton()->text().contains("Balance"));
    detail->setTitle("Card");
    EXPECT_EQ(bar->titleText(), "Card");

    QAction save("Save");
    detail->setRightBarButtons({&save});
    bool saved = false;
    QObject::connect(&save, &QAction::triggered, [&] { saved = true; });
    // The bar's right buttons are found by their default action, since the bar's own children are
    // all that is searched.
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        if (button->defaultAction() == &save)
            button->click();
    EXPECT_TRUE(saved);

    QAction custom("Close");
    detail->setLeftBarButtons({&custom});
    EXPECT_FALSE(bar->backButton()->isVisible()) << "a left button replaces the back button";
    // Clearing the left buttons brings the back button back, which the next step clicks.
    detail->setLeftBarButtons({});

    bar->backButton()->click();
    EXPECT_EQ(navigation.topViewController(), root);
    EXPECT_EQ(bar->titleText(), "Balance");
}

// A list of one entry that opens it as soon as the list comes into view.
class OpensAtOnce final : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
    // Owned by the list, so it outlives the entry that shows it in the bar.
    QAction edit{QStringLiteral("Edit")};

protected:
    void viewWillAppear() override
    {
        auto* entry = new RecordingScreen(QStringLiteral("Entry"), &log);
        entry->setRightBarButtons({&edit});
        // This push runs inside the push of the list itself, so the bar has to end up showing the
        // entry, not the list.
        navigationController()->pushViewController(entry);
    }

private:
    // The entry writes into this log, not the test's, so the test's log never sees the entry's
    // calls.
    QStringList log;
};

TEST(NavigationController, TheBarShowsAScreenPushedWhileTheOneBelowCameIntoView)
{
    QStringList log;
    NavigationController navigation(new RecordingScreen("More", &log));
    navigation.show();
    auto* list = new OpensAtOnce("Lists", &log);
    navigation.pushViewController(list);
    NavigationBar* bar = navigation.navigationBar();
    EXPECT_EQ(bar->titleText(), "Entry");
    // The back button shows "‹ " followed by the title of the screen below, here the list.
    EXPECT_EQ(bar->backButton()->text(), QStringLiteral("‹ Lists"));
    const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [&](QToolButton* button) {
        return button->defaultAction() == &list->edit;
    })) << "the entry's own button is in the bar";
}

TEST(NavigationController, PopToRootLeavesOnlyTheRoot)
{
    QStringList log;
    auto* root = new RecordingScreen("root", &log);
    NavigationController navigation(root);
    navigation.show();
    navigation.pushViewController(new RecordingScreen("a", &log));
    navigation.pushViewController(new RecordingScreen("b", &log));
    // A pushed screen can reach the controller it was pushed onto.
    EXPECT_EQ(navigation.viewControllers().at(1)->navigationController(), &navigation);
    navigation.popToRootViewController();
    EXPECT_EQ(navigation.viewControllers(), QList<ViewController*>{root});
    // The root is shown again after the two screens above it are popped at once.
    EXPECT_TRUE(root->isVisible());
}

// Escape from within the top screen goes back while the bar shows its back button; a screen that
// put its own button there (one that does more than go back) keeps Escape from it.
TEST(NavigationController, EscapeGoesBackWhileTheBarOffersTheWayBack)
{
    QStringList log;
    auto* root = new RecordingScreen("root", &log);
    NavigationController navigation(root);
    navigation.show();
    auto* picker = new RecordingScreen("picker", &log);
    auto* search = new QLineEdit(picker);
    navigation.pushViewController(picker);
    // Escape sent to a field inside the screen still goes back, not only Escape sent to the screen
    // itself.
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_EQ(navigation.topViewController(), root);
    // With only the root there is no back button, so Escape does nothing.
    QTest::keyClick(root, Qt::Key_Escape); // nothing to go back to
    EXPECT_EQ(navigation.topViewController(), root);

    auto* editing = new RecordingScreen("editing", &log);
    QAction add("Add");
    // Set before the push, so this screen's bar never offers the back button and Escape is left to
    // the screen.
    editing->setLeftBarButtons({&add});
    navigation.pushViewController(editing);
    QTest::keyClick(editing, Qt::Key_Escape);
    EXPECT_EQ(navigation.topViewController(), editing);
}
