// PopoverHolder: content hears of its holder and of the finished presentation, holders that
// own themselves go with their screen however it is closed, others stay with their creator,
// a holder presents once, and the navigation-wrapped variant gives the content a bar.
#include "foundation/ui/PopoverHolder.h"
#include "WaitUntilGone.h"
#include "platform/ui/NavigationController.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the holder passed to each protocol callback, so a test can check which holder called and
// when it did.
class AwareContent final : public ViewController, public PopoverContentProtocol {
public:
    void setPopoverHolder(PopoverHolder* holder) override { given = holder; }
    void didPresentPopover(PopoverHolder* holder) override { presentedBy = holder; }
    PopoverHolder* given = nullptr;
    PopoverHolder* presentedBy = nullptr;
};

// Each test gets a shown 800×600 presenter with a button at (10,10) that anchors popovers; the
// button is the presenter's child, so it goes with it.
class PopoverHolderTest : public testing::Test {
protected:
    PopoverHolderTest()
    {
        presenter.resize(800, 600);
        presenter.show();
        anchor.setGeometry(10, 10, 80, 30);
        anchor.show();
    }
    ViewController presenter;
    QPushButton anchor{QStringLiteral("pick"), &presenter};
};

TEST_F(PopoverHolderTest, SelfOwnedHolderGoesWithItsDismissedScreen)
{
    QPointer<AwareContent> content = new AwareContent;
    // With true the holder owns itself and is expected to delete itself and its content when its
    // screen closes. The constructor already hands the holder to the content, as the next check
    // shows.
    QPointer<PopoverHolder> holder = new PopoverHolder(content, true);
    EXPECT_EQ(content->given, holder.data());
    holder->setPopoverContentSize({300, 200});
    ASSERT_TRUE(holder->presentPopoverFromAnchorAnimated(&presenter, &anchor));
    // The holder has already presented, so a second presentation of any kind must be refused.
    EXPECT_FALSE(holder->presentAsFormSheetFromAnimated(&presenter)) << "a holder presents once";
    // didPresentPopover comes only once the presentation has finished, so the test waits for it
    // rather than checking at once.
    EXPECT_TRUE(waitUntil([&] { return content->presentedBy == holder.data(); }));
    EXPECT_EQ(content->size(), QSize(300, 200));
    EXPECT_EQ(content->modalPresentationStyle(), ViewController::PresentationStyle::Popover);

    holder->dismiss();
    // The holder goes with deleteLater, which waitUntilGone delivers by sending the posted
    // DeferredDelete events.
    EXPECT_TRUE(waitUntilGone([&] { return holder.isNull(); }));
    EXPECT_TRUE(content.isNull());
}

TEST_F(PopoverHolderTest, CreatorOwnedHolderStaysAndForgetsItsScreen)
{
    QPointer<ViewController> content = new ViewController; // without the protocol
    // With false the holder does not delete itself; the unique_ptr owns it. After dismiss the
    // content is freed, the holder stays, and both of its controller getters return null.
    auto holder = std::make_unique<PopoverHolder>(content, false);
    ASSERT_TRUE(holder->presentAsFormSheetFromAnimated(&presenter));
    EXPECT_EQ(content->modalPresentationStyle(), ViewController::PresentationStyle::FormSheet);
    // Lets the form sheet finish presenting before it is dismissed.
    spinEventLoop(20);
    holder->dismiss();
    EXPECT_TRUE(waitUntilGone([&] { return content.isNull(); }));
    spinEventLoop(20);
    EXPECT_EQ(holder->contentController(), nullptr);
    EXPECT_EQ(holder->presentedController(), nullptr);
}

TEST_F(PopoverHolderTest, PopoverClosedFromOutsideReleasesItsHolder)
{
    QPointer<ViewController> content = new ViewController;
    QPointer<PopoverHolder> holder = new PopoverHolder(content, true);
    ASSERT_TRUE(holder->presentPopoverFromAnchorAnimated(&presenter, &anchor));
    // The self-owned holder must go together with its content even though dismiss was never
    // called.
    content->hide(); // what the window system does on a click outside a popup
    EXPECT_TRUE(waitUntilGone([&] { return holder.isNull() && content.isNull(); }));
}

TEST_F(PopoverHolderTest, NavigationInnerContentGetsABarAndUnpresentedScreensAreFreed)
{
    QPointer<ViewController> content = new ViewController;
    {
        // NavigationInner makes a NavigationController with the content on top the presented
        // controller, while contentController still returns the content itself.
        PopoverHolder holder(content, false, PopoverHolder::Wrapping::NavigationInner);
        auto* navigation = qobject_cast<NavigationController*>(holder.presentedController());
        ASSERT_NE(navigation, nullptr);
        EXPECT_EQ(navigation->topViewController(), content.data());
        EXPECT_EQ(holder.contentController(), content.data());
    }
    EXPECT_TRUE(content.isNull()) << "a holder that never presented frees what it was given";
}

} // namespace
