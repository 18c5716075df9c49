// The service's message to users against the stand-in: asked at most once a day, remembered by
// id, shown only when new and not empty, and silent on every failure; the address it is asked
// at and the page a text is shown in.
#include "fakes/ManualClock.h"
#include "platform/UserDefaults.h"
#include "shell/WhatsNewCoordinator.h"
#include "support/EventLoop.h"
#include "sync_engine/EngineHarness.h"

#include <QJsonObject>

namespace {

// The manual clock starts here, so "now" for the coordinator is noon on this date.
const QDateTime noon(QDate(2026, 12, 13), QTime(12, 0));

// Each row gives what is stored beforehand, what the service holds and any fault on its "whatsNew"
// answer. It then gives whether start() asks, whether the date is renewed, the id stored
// afterwards and whether a message is shown.
struct WhatsNewCase {
    const char* name;
    std::optional<int> storedDaysAgo; // nothing stored when absent
    std::optional<qint64> storedId;
    QJsonObject message; // what the service holds
    std::optional<ScriptedFault> fault;
    bool requested;
    bool stored; // the date was renewed to now
    std::optional<qint64> idAfter;
    bool shown;
};

// Storage is reset before and after each test, so no stored date or id leaks between tests.
class WhatsNewTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        storage.reset();
    }
    void TearDown() override
    {
        storage.reset();
        EngineTest::TearDown();
    }

    ManualClock clock{noon};
    // This storage and the coordinator's own WhatsNewStorage share the standard defaults, so the
    // test reads back what the coordinator saved.
    WhatsNewStorage storage{UserDefaults::standard()};
};

TEST_F(WhatsNewTest, AnswersFollowTheRules)
{
    const QJsonObject five{{"id", 5}, {"title", "News"}, {"text", "<p>Five</p>"}};
    const QJsonObject six{{"id", 6}, {"title", "News"}, {"text", "<p>Six</p>"}};
    // Another origin with a message of its own, which a redirect must not reach.
    StandinService elsewhere;
    ASSERT_TRUE(elsewhere.start(0));
    elsewhere.withData([&](StandinData& data) { data.setWhatsNew(six); });
    // Only an answer that parses, with an id of the right type, renews the date and stores its id;
    // an id absent from the answer is stored as absent. A message is shown only when its id
    // differs from the stored one and its text is not empty. Faults and a wrong-typed id leave the
    // old date and id, for example 5 for "id of the wrong type".
    const WhatsNewCase cases[] = {
        {"asked today already", 0, 5, six, {}, false, false, 5, false},
        {"same id as yesterday's", 1, 5, five, {}, true, true, 5, false},
        {"no id, nothing stored", {}, {}, {{"text", "<p>Hi</p>"}}, {}, true, true, {}, false},
        {"new id, empty text", 1, 5, {{"id", 6}, {"text", ""}}, {}, true, true, 6, false},
        {"new id, no text", 1, 5, {{"id", 6}}, {}, true, true, 6, false},
        {"new id with text", 1, 5, six, {}, true, true, 6, true},
        {"first answer ever", {}, {}, five, {}, true, true, 5, true},
        {"a script tag is still a message",
         1,
         5,
         {{"id", 7}, {"text", "<p>Hi</p><script>alert(1)</script>"}},
         {},
         true,
         true,
         7,
         true},
        {"not JSON", {}, {}, six, ScriptedFault::status(200, "<html>down</html>"), true, false, {}, false},
        {"id of the wrong type", 1, 5, {{"id", "7"}, {"text", "x"}}, {}, true, false, 5, false},
        {"HTTP error", 1, 5, six, ScriptedFault::status(500, "{}"), true, false, 5, false},
        {"connection dropped", 1, 5, six, ScriptedFault::of(ScriptedFault::Kind::DroppedConnection), true, false, 5,
         false},
        {"redirected to another host", 1, 5, five,
         ScriptedFault::redirect(302, elsewhere.serviceUrl() + "?action=message"), true, false, 5, false},
    };
    for (const WhatsNewCase& row : cases) {
        SCOPED_TRACE(row.name);
        storage.reset();
        // With one day ago, the stored date is 11:00 the day before, so a new day has come. With
        // zero it is 11:00 today, still the same day, so "asked today already" sends nothing.
        const QDateTime before = noon.addDays(-row.storedDaysAgo.value_or(0)).addSecs(-3600);
        if (row.storedDaysAgo)
            storage.save({before, row.storedId});
        service.withData([&](StandinData& data) { data.setWhatsNew(row.message); });
        // The previous row's fault and log are dropped, so each row counts only its own requests.
        service.faults().clear();
        if (row.fault)
            service.faults().add("whatsNew", *row.fault);
        service.log().clear();

        std::vector<WhatsNewMessageDTO> shown;
        WhatsNewCoordinator coordinator([&](const WhatsNewMessageDTO& message) { shown.push_back(message); },
                                        WhatsNewStorage(UserDefaults::standard()));
        coordinator.start();
        // Right after start() returns, whether a request is under way already shows whether it
        // asked at all.
        EXPECT_EQ(coordinator.isRequestInProgress(), row.requested);
        ASSERT_TRUE(waitUntil([&] { return !coordinator.isRequestInProgress(); }));
        if (row.shown)
            ASSERT_TRUE(waitUntil([&] { return !shown.empty(); }));
        else
            spinEventLoop(900); // longer than the delay before a message is shown
        EXPECT_EQ(service.log().entries("whatsNew").size(), row.requested ? 1 : 0);
        const std::optional<WhatsNewStorage::Data> after = storage.load();
        // When nothing is renewed, a date stored earlier must be exactly the one saved. With
        // nothing stored and no renewal, nothing may appear.
        if (row.stored) {
            ASSERT_TRUE(after.has_value());
            EXPECT_EQ(after->date, noon);
        } else if (row.storedDaysAgo) {
            ASSERT_TRUE(after.has_value());
            EXPECT_EQ(after->date, before);
        } else {
            EXPECT_FALSE(after.has_value());
        }
        if (after) {
            // The id is checked whenever anything is stored, so a failure must keep the earlier
            // id.
            EXPECT_EQ(after->id, row.idAfter);
        }
        // A message is shown at most once per start.
        ASSERT_EQ(shown.size(), row.shown ? 1u : 0u);
        if (row.shown) {
            EXPECT_EQ(shown.front().text, row.message.value("text").toString());
        }
    }
    // The redirect row must never have reached the other host.
    EXPECT_TRUE(elsewhere.log().entries("whatsNew").isEmpty());
}

TEST_F(WhatsNewTest, TheRequestGoesToTheWebRootWithTheUserAgent)
{
    WhatsNewCoordinator coordinator([](const WhatsNewMessageDTO&) {}, WhatsNewStorage(UserDefaults::standard()));
    coordinator.start();
    ASSERT_TRUE(waitUntil([&] { return !coordinator.isRequestInProgress(); }));
    const QList<LoggedRequest> asked = service.log().entries("whatsNew");
    ASSERT_EQ(asked.size(), 1);
    // The request goes to the root of the address with "?action=message".
    EXPECT_EQ(asked.front().target, "/?action=message");
    EXPECT_FALSE(asked.front().headers.value("user-agent").isEmpty());

    // A second start on the same day asks nothing, a start the next day asks again.
    coordinator.start();
    EXPECT_FALSE(coordinator.isRequestInProgress());
    // A full day later is a new day, so start() asks again.
    clock.advanceSeconds(24 * 3600);
    coordinator.start();
    EXPECT_TRUE(coordinator.isRequestInProgress());
    ASSERT_TRUE(waitUntil([&] { return !coordinator.isRequestInProgress(); }));
    EXPECT_EQ(service.log().entries("whatsNew").size(), 2);
}

TEST(WhatsNewAddressTest, TheServiceAddressLosesItsLastPathComponent)
{
    const struct {
        const char* address;
        std::optional<QString> url;
    } cases[] = {
        {"https://money.example/soap/", "https://money.example/?action=message"},
        {"https://money.example/soap", "https://money.example/?action=message"},
        {"https://money.example:8443/api/soap/", "https://money.example:8443/api/?action=message"},
        {"http://127.0.0.1:5000/soap/?x=1#top", "http://127.0.0.1:5000/?action=message"},
        {"money.example/soap/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.address);
        const std::optional<QUrl> url = WhatsNewCoordinator::messageUrl(QString::fromUtf8(row.address));
        ASSERT_EQ(url.has_value(), row.url.has_value());
        if (url) {
            EXPECT_EQ(url->toString(), *row.url);
        }
    }
}

// "<p>New</p>" is wrapped in a page with a head and a Verdana font, ending in "</body>\n</html>".
// Text with no tags, and text with its own body element, come back unchanged.
TEST(WhatsNewPageTest, APlainTextIsWrappedAndAPageOfItsOwnIsNot)
{
    const QString wrapped = WhatsNewMessageDTO::pageHtml("<p>New</p>");
    EXPECT_TRUE(wrapped.startsWith("<html>\n<head>"));
    EXPECT_TRUE(wrapped.contains("font-family: Verdana, Arial, sans-serif;"));
    EXPECT_TRUE(wrapped.endsWith("<p>New</p>\n</body>\n</html>"));
    EXPECT_EQ(WhatsNewMessageDTO::pageHtml("no style at all"), "no style at all");
    EXPECT_EQ(WhatsNewMessageDTO::pageHtml("<body>x</body>"), "<body>x</body>");
}

} // namespace
