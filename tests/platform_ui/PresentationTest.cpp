// Presenting screens as form sheets and popovers: links between the screens, completions,
// refusal of a second presentation, dismissal from either side, and popovers closed from outside.
#include "RecordingScreen.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

class Presentation : public testing::Test {
protected:
    Presentation()
        : presenter("presenter", &log)
    {
        presenter.resize(800, 600);
        presenter.show();
    }
    QStringList log;
    RecordingScreen presenter;
};

TEST_F(Presentation, FormSheetIsAModalWindowOfItsPreferredSize)
{
    QPointer<RecordingScreen> sheet = new RecordingScreen("sheet", &log);
    sheet->setPreferredContentSize({400, 300});
    bool presented = false;
    ASSERT_TRUE(presenter.present(sheet, [&] { presented = true; }));
    EXPECT_FALSE(presented) << "the completion runs once the screen is up, not inside present";
    EXPECT_TRUE(waitUntil([&] { return presented; }));

    EXPECT_TRUE(sheet->isWindow());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->size(), QSize(400, 300));
    EXPECT_EQ(presenter.presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), &presenter);
    RecordingScreen second("second", &log);
    EXPECT_FALSE(presenter.present(&second)) << "one presentation at a time";

    bool dismissed = false;
    sheet->dismiss([&] { dismissed = true; }); // from the presented side
    EXPECT_TRUE(waitUntil([&] { return dismissed; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull()) << "a dismissed screen is deleted";
    EXPECT_EQ(presenter.presentedViewController(), nullptr);
    EXPECT_TRUE(log.contains("sheet.disappear"));
    EXPECT_FALSE(log.contains("presenter.disappear")) << "the presenter stays on screen below";
}

TEST_F(Presentation, PopoverOpensAtItsSourceAndClosingFromOutsideDismissesIt)
{
    QPushButton anchor("pick", &presenter);
    anchor.setGeometry(100, 100, 80, 30);
    anchor.show();
    QPointer<RecordingScreen> popover = new RecordingScreen("popover", &log);
    popover->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
    popover->setPopoverSourceWidget(&anchor);
    ASSERT_TRUE(presenter.present(popover));
    EXPECT_EQ(popover->windowType(), Qt::Popup);
    // Just below the anchor (the window system may add a frame of a few pixels).
    const QPoint below = anchor.mapToGlobal(QPoint(0, anchor.height()));
    EXPECT_LE((popover->geometry().topLeft() - below).manhattanLength(), 6);

    popover->hide(); // what the window system does on a click outside
    EXPECT_EQ(presenter.presentedViewController(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover.isNull());
}

TEST_F(Presentation, DismissWithNothingPresentedStillCompletes)
{
    bool done = false;
    presenter.dismiss([&] { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done; }));
}
