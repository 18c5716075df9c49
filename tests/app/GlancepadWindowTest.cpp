// The widget program's window as the widget's host: frameless and on top, updating the screen
// when it is shown, switching between the expanded and the compact look, and the scripted entry
// taking its option off the command line.
#include "glancepad/GlancepadScript.h"
#include "glancepad/GlancepadWindow.h"
#include "platform/AppGroupStore.h"
#include "widget/ui/CompactView.h"
#include "widget/ui/PleaseLoginView.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(GlancepadWindowTest, HostsTheWidgetFramelessOnTopAndTogglesItsLook)
{
    AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
    GlancepadWindow window;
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
