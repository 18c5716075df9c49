// The tab strip lays out its delegate's buttons with a divider between each two and marks the
// button a touch lands on (and the selected one again when the touch ends off it); it reports a press and a release on
// the button to the delegate (which may not listen) and leaves the selected index to it. The idiom's presenter pushes
// onto the asking screen's navigation on a phone and opens a popover of the given size on a tablet.
#include "RecordingScreen.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/CustomSegmentedControlDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/SegmentButton.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Makes buttons of its own widths and hears nothing.
class SilentDelegate : public CustomSegmentedControlDelegate {
public:
    QAbstractButton* buttonFor(CustomSegmentedControl& /*control*/, int index) override
    {
        return SegmentButton::make(QString::number(index), index, 4, QSize(60 + 10 * index, 51));
    }
};

class RecordingDelegate final : public SilentDelegate {
public:
    void touchUpInsideSegmentIndex(int index) override { touches << QStringLiteral("up %1").arg(index); }
    void touchDownAtSegmentIndex(int index) override { touches << QStringLiteral("down %1").arg(index); }
    QStringList touches;
};

std::vector<int> marked(const CustomSegmentedControl& control)
{
    std::vector<int> indexes;
    for (int i = 0; i < control.buttons().size(); ++i)
        if (control.buttons()[i]->isChecked())
            indexes.push_back(i);
    return indexes;
}

} // namespace

TEST(SegmentedControl, ButtonsSideBySideWithADividerBetweenEachTwo)
{
    for (const auto idiom : {ScreenPresenter::Idiom::phone, ScreenPresenter::Idiom::tablet}) {
        const bool tablet = idiom == ScreenPresenter::Idiom::tablet;
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        SilentDelegate delegate;
        CustomSegmentedControl control(4, SegmentButton::divider(), delegate, idiom);
        const QList<QLabel*> dividers = control.findChildren<QLabel*>();
        ASSERT_EQ(dividers.size(), 3);
        ASSERT_EQ(control.buttons().size(), 4);
        EXPECT_EQ(control.buttonAt(4), nullptr);
        const int height = tablet ? 40 : 51; // the tablet's buttons stand 11 lower
        int x = 0;
        for (int i = 0; i < 4; ++i) {
            const QAbstractButton* button = control.buttonAt(i);
            EXPECT_EQ(button->geometry(), QRect(x, 0, 60 + 10 * i, height)) << i;
            EXPECT_EQ(button->font().pixelSize(), tablet ? 16 : 14);
            x += button->width();
            if (i < 3) {
                EXPECT_EQ(dividers[i]->geometry(), QRect(x, 0, 1, height)) << i;
                x += 1;
            }
        }
        EXPECT_EQ(control.size(), QSize(x, height));
        EXPECT_EQ(marked(control), std::vector<int>{0});
        EXPECT_EQ(control.selectedSegmentIndex(), 0);
    }
}

TEST(SegmentedControl, TouchesMarkTheButtonAndReachTheDelegateWhichSelects)
{
    RecordingDelegate delegate;
    CustomSegmentedControl control(4, SegmentButton::divider(), delegate, ScreenPresenter::Idiom::phone);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));

    QTest::mousePress(control.buttonAt(2), Qt::LeftButton);
    EXPECT_EQ(marked(control), std::vector<int>{2});
    QTest::mouseRelease(control.buttonAt(2), Qt::LeftButton);
    EXPECT_EQ(marked(control), std::vector<int>{2});
    EXPECT_EQ(delegate.touches, (QStringList{"down 2", "up 2"}));

    // Pressed, then let go away from the button, or moved off it first: told only of the press, and
    // the segment the delegate selected marked again.
    control.setSelectedSegmentIndex(2);
    QTest::mousePress(control.buttonAt(1), Qt::LeftButton);
    EXPECT_EQ(marked(control), std::vector<int>{1});
    QTest::mouseRelease(control.buttonAt(1), Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(marked(control), std::vector<int>{2});
    QTest::mousePress(control.buttonAt(1), Qt::LeftButton);
    QTest::mouseMove(control.buttonAt(1), QPoint(-20, -20));
    EXPECT_EQ(marked(control), std::vector<int>{2});
    QTest::mouseRelease(control.buttonAt(1), Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(marked(control), std::vector<int>{2});
    EXPECT_EQ(delegate.touches, (QStringList{"down 2", "up 2", "down 1", "down 1"}));

    QTest::mouseClick(control.buttonAt(1), Qt::LeftButton); // the touched button is marked
    EXPECT_EQ(marked(control), std::vector<int>{1});
    EXPECT_EQ(control.selectedSegmentIndex(), 2) << "the delegate decides what is selected";

    control.dimAllButtonsExceptNum(3);
    EXPECT_EQ(marked(control), std::vector<int>{3});
    EXPECT_EQ(delegate.touches.size(), 6) << "marking reports nothing";
}

TEST(SegmentedControl, ADelegateThatHearsNoTouchesStillGetsItsButtonsMarked)
{
    SilentDelegate delegate;
    CustomSegmentedControl control(4, SegmentButton::divider(), delegate, ScreenPresenter::Idiom::tablet);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    QTest::mouseClick(control.buttonAt(3), Qt::LeftButton);
    EXPECT_EQ(marked(control), std::vector<int>{3});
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
