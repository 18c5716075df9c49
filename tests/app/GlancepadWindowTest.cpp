// The widget program's window as the widget's host: frameless and on top, updating the screen
// when it is shown and whenever the shared store changes (login, logout, templates, language),
// switching between the expanded and the compact look, its first place at a corner and then where
// it was put, and the scripted entry taking its option off the command line.
#include "glancepad/GlancepadWindow.h"
#include "glancepad/GlancepadScript.h"
#include "platform/AppGroupStore.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/ScratchDir.h"
#include "widget/NumberPadKeys.h"
#include "widget/ui/CompactView.h"
#include "widget/ui/LEAmountInputView.h"
#include "widget/ui/LENumberPad.h"
#include "widget/ui/OperationsCollectionViewCell.h"
#include "widget/ui/OperationsView.h"
#include "widget/ui/PleaseLoginView.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(GlancepadWindowTest, HostsTheWidgetFramelessOnTopAndTogglesItsLook)
{
    AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
    GlancepadWindow window(UserDefaults::standard());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    TodayViewController& widget = *window.controller();

    AppGroupStore::shared().setValue(QStringLiteral("loggedUserId"), QStringLiteral("1000000000001"));
    window.show(); // the host updates the widget: the user logged in meanwhile is seen
    EXPECT_TRUE(widget.mainView()->isVisible());
    EXPECT_EQ(widget.size(), QSize(320, 274));

    window.displayModeToggle()->click();
    EXPECT_EQ(widget.displayMode(), TodayViewController::DisplayMode::compact);
    EXPECT_TRUE(widget.compactView()->isVisible());
    EXPECT_FALSE(widget.mainView()->isVisible());
    EXPECT_EQ(widget.size(), GlancepadWindow::compactMaximum);

    window.displayModeToggle()->click();
    EXPECT_TRUE(widget.mainView()->isVisible());
    EXPECT_EQ(widget.size(), QSize(320, 274));
}

// The first place is the top-right corner of the screen's free area (the application's window
// opens in its middle); the place the person moves it to is where the next start opens it.
TEST(GlancepadWindowTest, OpensAtACornerThenWhereItWasPut)
{
    ScratchDir config;
    UserDefaults settings(config.file(QStringLiteral("defaults.json")));
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const int gap = GlancepadWindow::cornerGap;
    {
        GlancepadWindow window(settings);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.frameGeometry().topRight(), free.topRight() + QPoint(-gap, gap));
        window.move(free.topLeft() + QPoint(100, 120));
        ASSERT_TRUE(waitUntil([&] {
            UserDefaults stored(settings.path());
            GlancepadWindow probe(stored);
            return probe.pos() == free.topLeft() + QPoint(100, 120);
        })) << "the place was kept";
    }
    GlancepadWindow again(settings);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.pos(), free.topLeft() + QPoint(100, 120));
}

// The application writes the shared store while glancepad runs; glancepad follows without being
// shown or activated again, and a payment goes with the template the application left.
TEST(GlancepadWindowTest, FollowsTheSharedStoreWhileItRuns)
{
    const QString anna = QStringLiteral("1000000000001");
    const QString boris = QStringLiteral("1000000000002");
    const auto stored = [](const char* category, int id) {
        return QVariantMap{{"repository_id", 10},       {"category_id", id},
                           {"currency_id", 1},          {"comment", ""},
                           {"repository_name", "Cash"}, {"category_name", QString::fromUtf8(category)}};
    };
    AppGroupStore::shared().update([&](QVariantMap& all) {
        all = {{"loggedUserId", anna}, {anna, QVariantMap{{"FastOperations", QVariantList{stored("Транспорт", 100)}}}}};
    });
    GlancepadWindow window(UserDefaults::standard());
    window.show();
    TodayViewController& widget = *window.controller();
    OperationsView& buttons = *widget.operationsView();
    ASSERT_EQ(buttons.cell(0)->title(), "Транспорт");

    const auto application = [](const std::function<void(QVariantMap&)>& change) {
        ASSERT_TRUE(AppGroupStore::shared().update(change));
    };
    application([&](QVariantMap& all) {
        all[anna] = QVariantMap{{"FastOperations", QVariantList{stored("Такси", 101)}}};
    });
    ASSERT_TRUE(waitUntil([&] { return buttons.cell(0)->title() == "Такси"; }, 10000)) << "a template changed";
    QTest::mouseClick(widget.amountInputView()->numberPad()->button(*NumberPadKeys::indexForKey(0, "7", {})),
                      Qt::LeftButton);
    QTest::mouseClick(buttons.cell(0), Qt::LeftButton);
    const QVariantList payments = AppGroupStore::shared().values()->value(anna).toMap().value("payments").toList();
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments.front().toMap().value("category_id").toInt(), 101) << "paid with the template now stored";

    application([](QVariantMap& all) { all.remove("loggedUserId"); });
    ASSERT_TRUE(waitUntil([&] { return widget.pleaseLoginView()->isVisible(); }, 10000)) << "logged out";
    application([&](QVariantMap& all) {
        all["loggedUserId"] = boris;
        all[boris] = QVariantMap{{"FastOperations", QVariantList{stored("Продукты", 102)}}, {"language", "en"}};
    });
    ASSERT_TRUE(
        waitUntil([&] { return widget.mainView()->isVisible() && buttons.cell(0)->title() == "Продукты"; }, 10000))
        << "another user logged in";
    ASSERT_TRUE(waitUntil([&] { return widget.openAppButton()->text() == "Open the application"; }, 10000));
    EXPECT_EQ(buttons.cell(1)->title(), "No category chosen");
    EXPECT_EQ(window.displayModeToggle()->text(), "Show less") << "the window's own strip too";
    Localization::setLanguage(QStringLiteral("ru"));
}

TEST(GlancepadScriptTest, TakesItsOptionOffTheArguments)
{
    const struct {
        QStringList arguments;
        std::optional<QString> script;
        QStringList left;
    } cases[] = {
        {{"glancepad", "--script", "a.txt", "--phone"}, QStringLiteral("a.txt"), {"glancepad", "--phone"}},
        {{"glancepad", "--phone"}, std::nullopt, {"glancepad", "--phone"}},
        {{"glancepad", "--script"}, std::nullopt, {"glancepad", "--script"}}, // left for the parser to refuse
    };
    for (const auto& c : cases) {
        QStringList arguments = c.arguments;
        EXPECT_EQ(GlancepadScript::takeOption(arguments), c.script) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(arguments, c.left);
    }
}

} // namespace
