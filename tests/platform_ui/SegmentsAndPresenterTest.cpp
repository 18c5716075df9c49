// The tab strip reports a tap on another tab and ignores one on the selected tab; the idiom's
// presenter pushes onto the asking screen's navigation on a phone and opens a popover of the
// given size on a tablet.
#include "RecordingScreen.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenPresenter.h"

#include <QAbstractButton>
#include <QPointer>

#include <gtest/gtest.h>

TEST(SegmentedControl, ReportsOnlyATapOnAnotherTab)
{
    CustomSegmentedControl tabs({"A", "B", "C"});
    std::vector<int> reported;
    QObject::connect(&tabs, &CustomSegmentedControl::touchUpInsideSegmentIndex, [&](int i) { reported.push_back(i); });
    const auto tap = [&](int i) { static_cast<QAbstractButton*>(tabs.buttonAt(i))->click(); };
    tap(0);
    tap(2);
    tap(2);
    tabs.setSelectedIndex(1); // restoring reports nothing
    tap(1);
    tap(0);
    EXPECT_EQ(reported, (std::vector<int>{2, 0}));
    EXPECT_EQ(tabs.selectedIndex(), 0);
}

TEST(ScreenPresenterTest, PhonePushesTabletOpensAPopover)
{
    QStringList log;
    auto* root = new RecordingScreen("root", &log);
    NavigationController navigation(root);
    navigation.resize(400, 600);
    navigation.show();
    auto* pushed = new RecordingScreen("pushed", &log);
    ScreenPresenter(ScreenPresenter::Idiom::phone).show(*root, pushed, {400, 400}, nullptr);
    EXPECT_EQ(navigation.topViewController(), pushed);

    RecordingScreen tablet("tablet", &log);
    tablet.resize(1024, 768);
    tablet.show();
    QPointer<RecordingScreen> popover = new RecordingScreen("popover", &log);
    ScreenPresenter(ScreenPresenter::Idiom::tablet).show(tablet, popover, {320, 264}, nullptr);
    auto* holder = qobject_cast<NavigationController*>(tablet.presentedViewController());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->topViewController(), popover.data());
    EXPECT_EQ(holder->modalPresentationStyle(), ViewController::PresentationStyle::Popover);
    EXPECT_EQ(holder->preferredContentSize(), QSize(320, 264));

    // The popover's Cancel takes it down; closing a pushed screen pops it.
    ASSERT_EQ(popover->leftBarButtons().size(), 1);
    popover->leftBarButtons().front()->trigger();
    EXPECT_EQ(tablet.presentedViewController(), nullptr);
    ScreenPresenter::close(*pushed);
    EXPECT_EQ(navigation.topViewController(), root);
}
