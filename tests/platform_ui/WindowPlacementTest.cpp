// Windows shown over the application's window stay inside it, on the real desktop too (where the
// window manager frames and places them): popovers at controls by the window's right and bottom
// edges, a form sheet larger than the window, and alerts with long texts, the waiting one in a
// window of its own included, over a narrow window that the person put near the screen's edge.
#include "RecordingScreen.h"
#include "platform/AlertPresenter.h"
#include "platform/ui/AlertWindow.h"
#include "platform/ui/WidgetAlertPresenter.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

std::string textOf(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

testing::AssertionResult exposed(const QWidget& window)
{
    return waitFor(window.metaObject()->className() + std::string(" mapped and exposed"),
                   [&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
}

class WindowPlacement : public testing::Test {
protected:
    void SetUp() override
    {
        // A phone-sized window near the right edge of the screen's free area, as a person may leave it.
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        window.resize(375, qMin(667, free.height() - 80));
        window.move(free.right() - 375 - 40, free.top() + 40);
        window.show();
        ASSERT_TRUE(exposed(window));
    }

    // `shown` lies inside `room` (the window unless named), frames included, once the window
    // manager has framed and placed it.
    testing::AssertionResult inside(const QWidget& shown, const QWidget* room = nullptr)
    {
        if (!room)
            room = &window;
        if (testing::AssertionResult up = exposed(shown); !up)
            return up;
        // A popover has no frame (though the offscreen platform reports one).
        const auto outline = [&] {
            return shown.windowType() == Qt::Popup ? shown.geometry() : shown.frameGeometry();
        };
        if (waitFor("framed and placed", [&] { return room->frameGeometry().contains(outline()); }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << shown.metaObject()->className() << " at " << textOf(outline())
                                           << " is not inside " << (room == &window ? "the window" : "its room")
                                           << " at " << textOf(room->frameGeometry());
    }

    QStringList log;
    RecordingScreen window{"window", &log};
};

TEST_F(WindowPlacement, APopoverAtAControlByTheWindowsEdgeOpensInsideTheWindow)
{
    struct Case {
        const char* where;
        Qt::Alignment corner;
    };
    for (const Case& c :
         {Case{"top right", Qt::AlignTop | Qt::AlignRight}, Case{"bottom left", Qt::AlignBottom | Qt::AlignLeft},
          Case{"bottom right", Qt::AlignBottom | Qt::AlignRight}}) {
        SCOPED_TRACE(c.where);
        QPushButton control("Options", &window);
        control.resize(90, 30);
        control.move(c.corner & Qt::AlignRight ? window.width() - 90 : 0,
                     c.corner & Qt::AlignBottom ? window.height() - 30 : 0);
        control.show();
        auto* popover = new RecordingScreen("popover", &log);
        popover->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
        popover->setPreferredContentSize({320, 480});
        popover->setPopoverSourceWidget(&control);
        ASSERT_TRUE(window.present(popover));
        EXPECT_TRUE(inside(*popover));
        if (c.corner & Qt::AlignBottom) {
            EXPECT_LE(popover->geometry().bottom(), control.mapToGlobal(QPoint(0, 0)).y())
                << "no room below: above the control, which stays in sight";
        }
        window.dismiss();
        ASSERT_EQ(window.presentedViewController(), nullptr);
    }
}

TEST_F(WindowPlacement, PopoversOpenedFromASheetOpenInsideTheSheet)
{
    auto* sheet = new RecordingScreen("sheet", &log);
    sheet->setPreferredContentSize({300, 340});
    ASSERT_TRUE(window.present(sheet));
    ASSERT_TRUE(inside(*sheet));
    // A list popover taller than the sheet, at a control by the sheet's bottom edge.
    auto* control = new QPushButton("Options", sheet);
    control->setGeometry(0, sheet->height() - 30, 90, 30);
    control->show();
    auto* popover = new RecordingScreen("popover", &log);
    popover->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
    popover->setPreferredContentSize({320, 480});
    popover->setPopoverSourceWidget(control);
    ASSERT_TRUE(sheet->present(popover));
    EXPECT_TRUE(inside(*popover, sheet));
    // A popover opened from that popover stays inside the sheet too.
    auto* inner = new QPushButton("More", popover);
    inner->setGeometry(popover->width() - 90, popover->height() - 30, 90, 30);
    inner->show();
    auto* second = new RecordingScreen("second popover", &log);
    second->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
    second->setPreferredContentSize({250, 300});
    second->setPopoverSourceWidget(inner);
    ASSERT_TRUE(popover->present(second));
    EXPECT_TRUE(inside(*second, sheet));
    popover->dismiss();
    sheet->dismiss();
    window.dismiss();
    ASSERT_TRUE(waitFor("the sheet gone", [&] { return window.presentedViewController() == nullptr; }));
}

TEST_F(WindowPlacement, AFormSheetLargerThanTheWindowIsMadeToFitInsideIt)
{
    auto* sheet = new RecordingScreen("sheet", &log);
    sheet->setPreferredContentSize({540, 620});
    ASSERT_TRUE(window.present(sheet));
    EXPECT_TRUE(inside(*sheet));
    EXPECT_EQ(sheet->width(), window.width());
}

TEST_F(WindowPlacement, AlertsWithLongTextsOpenInsideTheWindowTheWaitingOneToo)
{
    WidgetAlertPresenter presenter;
    const QString longText = QStringLiteral("Загрузка данных с сервера: операции, остатки, места, категории, "
                                            "валюты, списки покупок и шаблоны быстрых платежей семьи");
    for (const bool ownWindow : {false, true}) {
        SCOPED_TRACE(ownWindow ? "the waiting alert in a window of its own" : "an alert over the window");
        AlertRequest request;
        request.title = QStringLiteral("Синхронизация");
        request.message = longText;
        request.ownWindow = ownWindow;
        if (!ownWindow)
            request.buttons = {{QStringLiteral("OK"), nullptr}};
        const AlertPresenter::AlertId id = presenter.present(request);
        AlertWindow* alert = presenter.window(id);
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(inside(*alert));
        // Longer texts while it is up (a run's stages) keep it inside too.
        presenter.update(id, request.title, longText + QLatin1Char(' ') + longText);
        EXPECT_TRUE(inside(*alert));
        presenter.dismiss(id, {});
    }
}

} // namespace
