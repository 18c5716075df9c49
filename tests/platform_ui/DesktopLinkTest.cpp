// Links handed to the desktop's opener, a stand-in xdg-open first on the PATH: its answer decides
// (no program for the link, or a failure, is "not opened", with its reason in the interface
// language), the link reaches it whole, an opener still busy after a while has found its program,
// an answer for a screen gone meanwhile is dropped, and a failure is logged without the link's text.
#include "platform/ui/DesktopLink.h"
#include "platform/Localization.h"
#include "support/EventLoop.h"
#include "support/ScratchDir.h"

#include <QFile>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

class DesktopLinkTest : public testing::Test {
protected:
    void SetUp() override { qputenv("PATH", (bin.path() + ":" + path_).toLocal8Bit()); }
    void TearDown() override { qputenv("PATH", path_.toLocal8Bit()); }

    // xdg-open as a shell script with `body`; it writes its argument beside itself first.
    void opener(const QByteArray& body)
    {
        QFile script(bin.file("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/link\"\n" + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::optional<DesktopLink::Answer> openAndWait(const QUrl& url, int timeoutMs = 30000)
    {
        std::optional<DesktopLink::Answer> answer;
        DesktopLink::open(url, nullptr, [&answer](const DesktopLink::Answer& given) { answer = given; });
        waitUntil([&] { return answer.has_value(); }, timeoutMs);
        return answer;
    }

    QString handed() const
    {
        QFile link(bin.file("link"));
        return link.open(QIODevice::ReadOnly) ? QString::fromUtf8(link.readAll()) : QString();
    }

    ScratchDir bin;

private:
    const QString path_ = qEnvironmentVariable("PATH");
};

TEST_F(DesktopLinkTest, TheOpenersAnswerDecidesAndSaysWhy)
{
    const struct {
        const char* body;
        const char* reason; // in English; none: opened
    } cases[] = {
        {"exit 0", nullptr},
        {"echo 'xdg-open: no method available' >&2; exit 3", "No program on this computer opens %1 links"},
        // the program it found failed, as an entry whose Exec line it cannot read does
        {"echo 'xdg-open: 882: \"/opt/a\": Permission denied' >&2; exit 4",
         "The program that opens %1 links did not start"},
        {"exit 1", "xdg-open did not open the link (status 1)"},
        {"kill -SEGV $$", "xdg-open could not be run"},
    };
    Localization::setLanguage(QStringLiteral("en"));
    const QUrl mail(QStringLiteral("mailto:support@ledgerwick.example?subject=Hi%20there&body=a%26b"));
    const QUrl application(QStringLiteral("penniweave://localhost/open?amount=12,5"));
    for (const auto& c : cases) {
        for (const auto& [url, kind] : {std::pair(mail, "mailto:"), std::pair(application, "penniweave://")}) {
            SCOPED_TRACE(std::string(c.body) + " " + kind);
            opener(c.body);
            const std::optional<DesktopLink::Answer> answer = openAndWait(url);
            ASSERT_TRUE(answer.has_value()) << "no answer";
            EXPECT_EQ(answer->opened, c.reason == nullptr);
            const QString reason = QString::fromUtf8(c.reason ? c.reason : "");
            EXPECT_EQ(answer->reason, reason.contains("%1") ? reason.arg(kind) : reason);
            EXPECT_EQ(handed(), url.toString(QUrl::FullyEncoded));
        }
    }
    Localization::setLanguage(QStringLiteral("ru"));
    opener("exit 4");
    EXPECT_EQ(openAndWait(application).value_or(DesktopLink::Answer{}).reason,
              "Программа, которая открывает ссылки penniweave://, не запустилась")
        << "said in the interface language";
}

// What the program says on the terminal while this lives.
class TerminalLines {
public:
    TerminalLines() { previous_ = qInstallMessageHandler(&TerminalLines::keep); }
    ~TerminalLines()
    {
        qInstallMessageHandler(previous_);
        lines().clear();
    }
    static QStringList& lines()
    {
        static QStringList kept;
        return kept;
    }

private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& line) { lines() << line; }
    QtMessageHandler previous_ = nullptr;
};

// A link that failed is named on the terminal by where it leads and why it failed; what the
// person wrote into it (a mail's subject and body, a link's query) stays off the terminal.
TEST_F(DesktopLinkTest, AFailedLinkIsLoggedWithoutThePersonsText)
{
    const QUrl mail(QStringLiteral("mailto:support@ledgerwick.example?subject=Private%20subject&body=My%20secret"));
    for (const char* body : {"exit 3", "kill -SEGV $$"}) {
        SCOPED_TRACE(body);
        opener(body);
        TerminalLines terminal;
        const std::optional<DesktopLink::Answer> answer = openAndWait(mail);
        ASSERT_TRUE(answer.has_value()) << "no answer";
        EXPECT_FALSE(answer->opened);
        const QString said = TerminalLines::lines().join('\n');
        EXPECT_TRUE(said.contains("mailto:support@ledgerwick.example")) << said.toStdString();
        EXPECT_FALSE(said.contains("secret", Qt::CaseInsensitive)) << said.toStdString();
        EXPECT_FALSE(said.contains("Private")) << said.toStdString();
    }
}

TEST_F(DesktopLinkTest, AnOpenerStillBusyHasFoundItsProgram)
{
    opener("sleep 60"); // xdg-open waits for the program it started
    const std::optional<DesktopLink::Answer> answer = openAndWait(QUrl(QStringLiteral("penniweave://localhost/open")));
    ASSERT_TRUE(answer.has_value()) << "no answer";
    EXPECT_TRUE(answer->opened);
}

TEST_F(DesktopLinkTest, AnAnswerForAScreenGoneMeanwhileIsDropped)
{
    opener("exit 3");
    auto screen = std::make_unique<QObject>();
    bool answered = false;
    DesktopLink::open(QUrl(QStringLiteral("https://ledgerwick.example/")), screen.get(),
                      [&](const DesktopLink::Answer&) { answered = true; });
    screen.reset();
    spinEventLoop(1000);
    EXPECT_FALSE(answered);
}

} // namespace
