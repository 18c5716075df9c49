// The penniweave:// links: which texts are recognised (raw text, case included), what each
// carries, the bounds on outside input, and when the pending action runs.
#include "shell/AppURLParser.h"
#include "shell/MainScreenEntries.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Records each entry call as "amount:<text>" or "settings:<index>", so the tests can check both
// the order and the number of calls.
class RecordingEntries final : public MainScreenEntries {
public:
    void showFinancesFromWidgetWithAmount(const QString& amount) override { calls << "amount:" + amount; }
    void showSettingsFromWidget(qint64 index) override { calls << "settings:" + QString::number(index); }
    QStringList calls;
};

TEST(AppURLParser, RecognisedTextsAndWhatTheyCarry)
{
    using Action = AppURLParser::Action;
    // Ten thousand characters, far past the 64 kept from an amount.
    const QString longAmount(10000, QLatin1Char('9'));
    // templateIndex -1 means no template is chosen; amount is compared only for openExpenseEntry
    // and templateIndex only for openTemplateSettings.
    struct Case {
        QString url;
        bool recognised;
        Action action;
        QString amount;
        qint64 templateIndex;
    } cases[] = {
        {"penniweave://localhost/open?amount=12,5", true, Action::openExpenseEntry, "12,5", -1},
        {"penniweave://localhost/open?amount=12.5&amount=7", true, Action::openExpenseEntry, "12.5", -1},
        {"penniweave://localhost/open?amount=1%2B2", true, Action::openExpenseEntry, "1+2", -1},
        {"penniweave://localhost/open?amount=", true, Action::openExpenseEntry, "", -1},
        {"penniweave://localhost/open", true, Action::none, "", -1},
        {"penniweave://localhost/open?sum=3", true, Action::none, "", -1},
        {"penniweave://localhost/open?amount=" + longAmount, true, Action::openExpenseEntry, longAmount.left(64), -1},
        // an amount item without "=" carries no amount, like a link without one
        {"penniweave://localhost/open?amount", true, Action::none, "", -1},
        {"penniweave://localhost/open?amount&amount=5", true, Action::none, "", -1},
        // the cut at 64 characters keeps a character whole (one of two UTF-16 units here)
        {"penniweave://localhost/open?amount=" + QString(63, QLatin1Char('1')) + "%F0%9F%92%B0", true,
         Action::openExpenseEntry, QString(63, QLatin1Char('1')), -1},
        {"penniweave://localhost/settings", true, Action::openTemplateSettings, "", -1},
        {"penniweave://localhost/settings?fastOperationToOpen=3", true, Action::openTemplateSettings, "", 3},
        {"penniweave://localhost/settings?fastOperationToOpen=0", true, Action::openTemplateSettings, "", 0},
        {"penniweave://localhost/settings?fastOperationToOpen=5", true, Action::openTemplateSettings, "", 5},
        {"penniweave://localhost/settings?fastOperationToOpen=-7", true, Action::openTemplateSettings, "", -1},
        {"penniweave://localhost/settings?fastOperationToOpen=6", true, Action::openTemplateSettings, "", -1},
        {"penniweave://localhost/settings?fastOperationToOpen=99999999999999999999", true, Action::openTemplateSettings,
         "", -1},
        {"penniweave://localhost/settings?fastOperationToOpen=x", true, Action::openTemplateSettings, "", 0},
        {"penniweave://localhost/settings?fastOperationToOpen=", true, Action::openTemplateSettings, "", -1},
        {"penniweave://localhost:8080/open?amount=1", true, Action::openExpenseEntry, "1", -1},
        {"PENNIWEAVE://localhost/open?amount=1", false, Action::none, "", -1},
        {"penniweave://LocalHost/open?amount=1", false, Action::none, "", -1},
        {"penniweave://localhost/Open?amount=1", false, Action::none, "", -1},
        {"https://localhost/open?amount=1", false, Action::none, "", -1},
        {"penniweave://localhost/open/?amount=1", false, Action::none, "", -1},
        {"penniweave://example.org/open?amount=1", false, Action::none, "", -1},
        {"penniweave:localhost/open?amount=1", false, Action::none, "", -1},
        {"", false, Action::none, "", -1},
    };
    // A new parser for each row, so no pending action carries over from one row to the next.
    for (const Case& c : cases) {
        AppURLParser parser;
        // The URL is cut to 80 characters in the message so the 10000-character row does not flood
        // the output.
        EXPECT_EQ(parser.parseURL(c.url), c.recognised) << c.url.left(80).toStdString();
        EXPECT_EQ(parser.action(), c.action) << c.url.left(80).toStdString();
        // In the rows, an amount is kept as raw text ("12,5" stays with its comma), only the first
        // amount counts, "%2B" decodes to "+", and a link without an amount is still recognised
        // but carries no action.
        if (c.action == Action::openExpenseEntry) {
            EXPECT_EQ(parser.amountString(), c.amount) << c.url.left(80).toStdString();
        }
        // Indexes 0 to 5 are kept, while -7, 6, a number too large for the type and an empty value
        // give -1; the non-number "x" gives 0.
        if (c.action == Action::openTemplateSettings) {
            EXPECT_EQ(parser.fastOperationToOpen(), c.templateIndex) << c.url.toStdString();
        }
    }
}

TEST(AppURLParser, ThePendingActionWaitsForTheMainScreenAndOnlyTheLastCounts)
{
    RecordingEntries entries;
    AppURLParser parser;
    // The parser calls this object when an action runs.
    parser.setTarget(&entries);
    // Two links arrive before any main screen exists; the second replaces the first as the pending
    // action.
    parser.parseURL("penniweave://localhost/open?amount=1");
    parser.parseURL("penniweave://localhost/open?amount=2");
    EXPECT_TRUE(entries.calls.isEmpty()) << "no main screen yet";
    // The first load of the main screen runs the pending action once, with amount 2.
    parser.onRootTabBarControllerViewDidLoad();
    EXPECT_EQ(entries.calls, QStringList{"amount:2"});
    // A second load finds nothing pending.
    parser.onRootTabBarControllerViewDidLoad();
    EXPECT_EQ(entries.calls.size(), 1) << "an action runs once";

    // With a main screen shown, a link runs at once.
    parser.parseURL("penniweave://localhost/settings");
    // A settings link without an index runs at once and passes -1.
    EXPECT_EQ(entries.calls.last(), "settings:-1");
}

TEST(AppURLParser, AnUnrecognisedLinkClearsThePendingOneAndLogoutMakesLinksWait)
{
    RecordingEntries entries;
    AppURLParser parser;
    parser.setTarget(&entries);
    parser.parseURL("penniweave://localhost/open?amount=1");
    // An unrecognised path returns false and also drops the pending amount=1, so the load on the
    // next line calls nothing.
    EXPECT_FALSE(parser.parseURL("penniweave://localhost/other"));
    parser.onRootTabBarControllerViewDidLoad();
    EXPECT_TRUE(entries.calls.isEmpty());

    // After this the parser treats the main screen as not yet shown, so the next link waits for
    // another load.
    parser.clearAppearanceFlags(); // logged out
    parser.parseURL("penniweave://localhost/open?amount=3");
    EXPECT_TRUE(entries.calls.isEmpty()) << "waits for the next main screen";
    parser.onRootTabBarControllerViewDidLoad();
    EXPECT_EQ(entries.calls, QStringList{"amount:3"});
}

} // namespace
