// Presenting screens as form sheets and popovers: links between the screens, completions,
// refusal of a second presentation, dismissal from either side, popovers closed from outside
// (one that lets clicks through pressing what the click was aimed at), and what the keys and the
// window's close button do to a presented screen.
#include "RecordingScreen.h"
#include "support/EventLoop.h"
#include "support/WindowClick.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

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
    anchor.setGeometry(100, 40, 80, 30);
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

// A popover that lets clicks through (a keyboard under its field): a click outside it, handed to
// the window as the window system hands it over, closes it and presses what it was aimed at, once;
// a click inside it stays with it.
TEST_F(Presentation, AClickOutsideAPopoverThatLetsClicksThroughClosesItAndPressesWhatItWasAimedAt)
{
    QPushButton save("save", &presenter);
    save.setGeometry(500, 400, 80, 30);
    save.show();
    int saved = 0;
    QObject::connect(&save, &QPushButton::clicked, [&] { ++saved; });
    QPointer<RecordingScreen> popover = new RecordingScreen("keyboard", &log);
    auto* key = new QPushButton("7", popover);
    int typed = 0;
    QObject::connect(key, &QPushButton::clicked, [&] { ++typed; });
    popover->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
    popover->setPreferredContentSize({200, 100});
    popover->setPopoverPassesClicks(true);
    ASSERT_TRUE(presenter.present(popover));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));

    clickThroughWindow(key);
    EXPECT_EQ(typed, 1);
    EXPECT_EQ(presenter.presentedViewController(), popover);
    clickThroughWindow(&save);
    EXPECT_EQ(presenter.presentedViewController(), nullptr);
    EXPECT_EQ(saved, 1);
    clickThroughWindow(&save);
    EXPECT_EQ(saved, 2);

    // A quick click: the window system hands its release too to the popover, under whose grab it
    // was made, and the loop may run what was posted (deletions) before that release comes.
    popover = new RecordingScreen("keyboard", &log);
    popover->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
    popover->setPreferredContentSize({200, 100});
    popover->setPopoverPassesClicks(true);
    ASSERT_TRUE(presenter.present(popover));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    const QPointer<QWindow> grab = popover->windowHandle();
    const QPointF atSave = popover->mapFromGlobal(save.mapToGlobal(save.rect().center()));
    const QPointF global = save.mapToGlobal(save.rect().center());
    QCoreApplication::postEvent(
        grab, new QMouseEvent(QEvent::MouseButtonPress, atSave, atSave, global, Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(presenter.presentedViewController(), nullptr);
    // A window gone by then gets nothing: the window system drops what comes for it.
    if (grab) {
        QCoreApplication::postEvent(
            grab,
            new QMouseEvent(QEvent::MouseButtonRelease, atSave, atSave, global, Qt::LeftButton, Qt::NoButton, {}));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(saved, 3) << "the quick click's release was lost";
    EXPECT_FALSE(save.isDown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover.isNull()) << "the popover stays once the click is over";
}

// The click that closes such a popover reaches only the window that is really under the pointer:
// another window of the application lying over the presenter takes it (a control of its own
// pressed), and the presenter's control hidden under it is not pressed. One right click outside
// the popover asks for the context menu once.
TEST_F(Presentation, AClickClosingAPopoverThatLetsClicksThroughReachesOnlyTheWindowUnderThePointer)
{
    QPushButton save("save", &presenter);
    save.setGeometry(500, 400, 80, 30);
    save.show();
    int saved = 0;
    QObject::connect(&save, &QPushButton::clicked, [&] { ++saved; });
    QLabel menuOwner("menu", &presenter);
    menuOwner.setGeometry(500, 500, 80, 30);
    menuOwner.setContextMenuPolicy(Qt::CustomContextMenu);
    menuOwner.show();
    int menus = 0;
    QObject::connect(&menuOwner, &QWidget::customContextMenuRequested, [&] { ++menus; });
    // Another window of the application, shown after the presenter and so in front of it, over
    // "save".
    QWidget over;
    over.setGeometry(QRect(save.mapToGlobal(QPoint(-20, -20)), QSize(120, 70)));
    auto* other = new QPushButton("other", &over);
    other->setGeometry(over.rect());
    int pressedOver = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++pressedOver; });
    over.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&over));
    const QPoint atSave = save.mapToGlobal(save.rect().center());
    ASSERT_EQ(QApplication::topLevelAt(atSave), &over) << "the other window lies over save";

    const auto openPopover = [&] {
        auto* popover = new RecordingScreen("keyboard", &log);
        popover->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
        popover->setPreferredContentSize({200, 100});
        popover->setPopoverPassesClicks(true);
        return presenter.present(popover) && QTest::qWaitForWindowExposed(popover);
    };
    ASSERT_TRUE(openPopover());
    clickThroughWindow(other);
    EXPECT_EQ(presenter.presentedViewController(), nullptr);
    EXPECT_EQ(saved, 0) << "the control hidden under the other window was pressed";
    EXPECT_EQ(pressedOver, 1);

    ASSERT_TRUE(openPopover());
    clickThroughWindow(&menuOwner, std::nullopt, Qt::RightButton);
    EXPECT_EQ(presenter.presentedViewController(), nullptr);
    EXPECT_EQ(menus, 1);
}

TEST_F(Presentation, DismissWithNothingPresentedStillCompletes)
{
    bool done = false;
    presenter.dismiss([&] { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(Presentation, ThePresentedScreenTakesTheKeysAndEscapeOrTheCloseButtonDismissesIt)
{
    enum class Closing { escape, closeButton };
    for (const auto style :
         {ViewController::PresentationStyle::Popover, ViewController::PresentationStyle::FormSheet}) {
        for (const Closing closing : {Closing::escape, Closing::closeButton}) {
            SCOPED_TRACE(int(style) * 2 + int(closing));
            QPointer<RecordingScreen> screen = new RecordingScreen("shown", &log);
            screen->setModalPresentationStyle(style);
            auto* column = new QVBoxLayout(screen);
            column->addWidget(new QLabel("not a control"));
            column->addWidget(new QPushButton("Cancel"));
            auto* field = new QLineEdit;
            column->addWidget(field);
            ASSERT_TRUE(presenter.present(screen));
            EXPECT_EQ(screen->focusWidget(), field) << "the field, not the button before it, has the keys";
            for (const char key : {'a', 'b'})
                QTest::keyClick(screen->windowHandle(), key);
            EXPECT_EQ(field->text(), "ab");

            if (closing == Closing::escape)
                QTest::keyClick(screen->windowHandle(), Qt::Key_Escape);
            else
                screen->close();
            EXPECT_EQ(presenter.presentedViewController(), nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(screen.isNull());
        }
    }
}
