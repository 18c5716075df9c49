// The comment mail: its subject and HTML body, and the "mailto:" link, whose subject and body
// come back exactly as written whatever characters the comment holds.
#include "shell/QXLMail.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QXLMail::Device device{"6.8", "Debian GNU/Linux 13", "0.1.0", "0.1.0"};

TEST(QXLMailTest, TheBodyEndsWithTheEscapedComment)
{
    EXPECT_EQ(QXLMail::subject("0.1.0"), "Comment to developers, Ledgerwick, version - 0.1.0");
    EXPECT_EQ(QXLMail::body(device, "Thanks"),
              "OS:6.8. Device:Debian GNU/Linux 13 Code version:0.1.0 Build:0.1.0 <br>Message: <br>Thanks");
    EXPECT_TRUE(QXLMail::body(device, "a <b> & %1").endsWith("<br>Message: <br>a &lt;b&gt; &amp; %1"));
    EXPECT_EQ(QXLMail::recipients("a@example.org, b@example.org"), QStringList({"a@example.org", "b@example.org"}));
}

TEST(QXLMailTest, SubjectAndBodySurviveTheLink)
{
    const char* const comments[] = {
        "a & b",
        "x=1&cc=evil@example.org",
        "1 + 1",
        "first line\nsecond line",
        "Привет, разработчики!",
        "#anchor ?query %20 100%",
        "",
    };
    for (const char* comment : comments) {
        SCOPED_TRACE(comment);
        const QString subject = QXLMail::subject("0.1.0");
        const QString body = QXLMail::body(device, QString::fromUtf8(comment));
        const QUrl link = QXLMail::mailtoUrl("support@ledgerwick.example", subject, body);
        ASSERT_TRUE(link.isValid());
        EXPECT_EQ(link.scheme(), "mailto");
        EXPECT_EQ(link.path(), "support@ledgerwick.example");
        const QUrlQuery query(link);
        EXPECT_EQ(query.queryItems().size(), 2) << "no field beyond subject and body";
        EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
        EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), body);
        EXPECT_FALSE(link.toEncoded().contains('+')) << "a plus would read as a blank";
        EXPECT_FALSE(link.toEncoded().contains('\n'));
    }
}

} // namespace
