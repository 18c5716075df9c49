// The request of the account-deletion page: the two credential headers and the user agent on a
// GET of the web host's module, and no request at all where the credentials could be read on the
// way or could start a header of their own.
#include "shell/AccountDeletionRequest.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountDeletionRequestTest, CarriesTheCredentialsInTwoHeaders)
{
    const std::optional<QNetworkRequest> request = AccountDeletionRequest::make(
        QUrl("https://money.example"), "анна&<x>@example.org", "p&ss= +word", "ver. 0.1.0, app. x, Linux 6");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->url().toString(), "https://money.example/?module=v2_tamLedgPrivateDeleteMain");
    EXPECT_EQ(QString::fromUtf8(request->rawHeader("x-user-login")), "анна&<x>@example.org");
    EXPECT_EQ(request->rawHeader("x-user-password"), "p&ss= +word");
    EXPECT_EQ(request->rawHeader("User-Agent"), "ver. 0.1.0, app. x, Linux 6");
    EXPECT_EQ(request->rawHeaderList().size(), 3);
    EXPECT_EQ(request->transferTimeout(), 60000);

    // Without a user agent there is no such header.
    EXPECT_FALSE(AccountDeletionRequest::make(QUrl("https://money.example"), "a", "b", "")->hasRawHeader("User-Agent"));
}

TEST(AccountDeletionRequestTest, OnlyOverHttpsOrToThisMachine)
{
    const struct {
        const char* host;
        const char* login;
        const char* password;
        bool sent;
    } cases[] = {
        {"https://money.example", "anna@example.org", "pw", true},
        {"http://127.0.0.1:5123", "anna@example.org", "pw", true},
        {"http://localhost:5123", "anna@example.org", "pw", true},
        {"http://[::1]:5123", "anna@example.org", "pw", true},
        {"http://money.example", "anna@example.org", "pw", false},
        {"http://10.0.0.2", "anna@example.org", "pw", false},
        {"ftp://money.example", "anna@example.org", "pw", false},
        {"", "anna@example.org", "pw", false},
        {"https://money.example", "anna@example.org\r\nx-admin: 1", "pw", false},
        {"https://money.example", "anna@example.org", "pw\nx-admin: 1", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.host) + " " + row.login + " " + row.password);
        EXPECT_EQ(AccountDeletionRequest::make(QUrl(row.host), row.login, row.password, "agent").has_value(), row.sent);
    }
}

} // namespace
