// The comment mail: its subject and plain-text body, and the "mailto:" link, whose subject and
// body come back exactly as written whatever characters the comment holds, each line ending in
// CRLF as mail links require.
#include "shell/QXLMail.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Going by the body expected below, the four values appear in order after "OS:", "Device:", "Code
// version:" and "Build:".
const QXLMail::Device device{"6.8", "Debian GNU/Linux 13", "0.1.0", "0.1.0"};

TEST(QXLMailTest, TheBodyEndsWithTheCommentAsTyped)
{
    EXPECT_EQ(QXLMail::subject("0.1.0"), "Comment to developers, Ledgerwick, version - 0.1.0");
    // The body is the device line, then "\nMessage: \n", then the comment. Its line breaks are
    // bare LF here and become CRLF only in the link.
    EXPECT_EQ(QXLMail::body(device, "Thanks"),
              "OS:6.8. Device:Debian GNU/Linux 13 Code version:0.1.0 Build:0.1.0 \nMessage: \nThanks");
    // Markup, ampersands and a "%1" reach the body unchanged: nothing is escaped or substituted.
    EXPECT_TRUE(QXLMail::body(device, "a <b> & %1").endsWith("\nMessage: \na <b> & %1"));
    // The list is split at the commas and the blank after each comma is dropped.
    EXPECT_EQ(QXLMail::recipients("a@example.org, b@example.org"), QStringList({"a@example.org", "b@example.org"}));
}

TEST(QXLMailTest, SubjectAndBodySurviveTheLink)
{
    const struct {
        const char* comment;
        const char* sentAs; // the comment's part of the body in the link, decoded
    } comments[] = {
        {"a & b", "a & b"},
        {"x=1&cc=evil@example.org", "x=1&cc=evil@example.org"},
        {"1 + 1", "1 + 1"},
        {"first line\nsecond line", "first line\r\nsecond line"},
        {"first line\r\nsecond line\rthird", "first line\r\nsecond line\r\nthird"},
        {"<br> &amp;", "<br> &amp;"},
        {"Привет, разработчики!", "Привет, разработчики!"},
        {"#anchor ?query %20 100%", "#anchor ?query %20 100%"},
        {"", ""},
    };
    // Each row holds characters that mean something in a query: "&" and "=", "+", "#", "?" and
    // "%", or line breaks. A row with "&cc=" must stay inside the body and add no field of its
    // own.
    for (const auto& c : comments) {
        SCOPED_TRACE(c.comment);
        const QString subject = QXLMail::subject("0.1.0");
        const QUrl link = QXLMail::mailtoUrl("support@ledgerwick.example", subject,
                                             QXLMail::body(device, QString::fromUtf8(c.comment)));
        ASSERT_TRUE(link.isValid());
        EXPECT_EQ(link.scheme(), "mailto");
        EXPECT_EQ(link.path(), "support@ledgerwick.example");
        const QUrlQuery query(link);
        EXPECT_EQ(query.queryItems().size(), 2) << "no field beyond subject and body";
        EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
        // A bare LF or CR becomes CRLF, and an existing CRLF is not doubled. For example,
        // "a\r\nb\rc" arrives as "a\r\nb\r\nc".
        EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
                  "OS:6.8. Device:Debian GNU/Linux 13 Code version:0.1.0 Build:0.1.0 \r\nMessage: \r\n" +
                      QString::fromUtf8(c.sentAs));
        const QByteArray encoded = link.toEncoded();
        EXPECT_FALSE(encoded.contains('+')) << "a plus would read as a blank";
        EXPECT_FALSE(encoded.contains('\n'));
        // Every "%0A" must be preceded by "%0D", so both counts match. For the empty comment, the
        // body's two line breaks give two of each.
        EXPECT_EQ(encoded.count("%0A"), encoded.count("%0D%0A")) << "every line ends in CRLF";
    }
}

} // namespace
