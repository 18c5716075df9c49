// Links handed to the desktop's opener, a stand-in xdg-open first on the PATH: its answer decides
// (no program for the link, or a failure, is "not opened"), the link reaches it whole, an opener
// still busy after a while has found its program, and an answer for a screen gone meanwhile is
// dropped.
#include "platform/ui/DesktopLink.h"
#include "support/EventLoop.h"
#include "support/ScratchDir.h"

#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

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

    std::optional<bool> openAndWait(const QUrl& url, int timeoutMs = 30000)
    {
        std::optional<bool> answer;
        DesktopLink::open(url, nullptr, [&answer](bool opened) { answer = opened; });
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

TEST_F(DesktopLinkTest, TheOpenersAnswerDecides)
{
    const struct {
        const char* body;
        bool opened;
    } cases[] = {
        {"exit 0", true},
        {"echo 'xdg-open: no method available' >&2; exit 3", false}, // nothing opens this kind of link
        {"exit 4", false}, // the program it found failed
    };
    const QUrl mail(QStringLiteral("mailto:support@ledgerwick.example?subject=Hi%20there&body=a%26b"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        opener(c.body);
        EXPECT_EQ(openAndWait(mail), c.opened);
        EXPECT_EQ(handed(), mail.toString(QUrl::FullyEncoded));
    }
}

TEST_F(DesktopLinkTest, AnOpenerStillBusyHasFoundItsProgram)
{
    opener("sleep 60"); // xdg-open waits for the program it started
    EXPECT_EQ(openAndWait(QUrl(QStringLiteral("penniweave://localhost/open"))), true);
}

TEST_F(DesktopLinkTest, AnAnswerForAScreenGoneMeanwhileIsDropped)
{
    opener("exit 3");
    auto screen = std::make_unique<QObject>();
    bool answered = false;
    DesktopLink::open(QUrl(QStringLiteral("https://ledgerwick.example/")), screen.get(),
                      [&](bool) { answered = true; });
    screen.reset();
    spinEventLoop(1000);
    EXPECT_FALSE(answered);
}

} // namespace
