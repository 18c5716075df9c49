// The network policy of the requests outside a synchronisation: which may carry the credentials
// and where to, their time-outs, and what counts as the same origin for a redirect.
#include "sync/protocol/transport/NetworkPolicy.h"

#include <gtest/gtest.h>

namespace {

using Purpose = NetworkPolicy::Purpose;

// Each row asks `NetworkPolicy::request` for one purpose and address. Plain http to another host
// and non-http schemes must yield no request for the purposes that carry credentials.
TEST(NetworkPolicyTest, CredentialsTravelOnlyOverHttpsOrToThisMachine)
{
    // `made` says whether a request should be built at all for that purpose and address.
    const struct {
        Purpose purpose;
        const char* address;
        bool made;
    } cases[] = {
        {Purpose::receiptUpload, "https://example.org/?module=v2_fileLoad", true},
        {Purpose::receiptUpload, "http://127.0.0.1:8080/", true},
        {Purpose::receiptUpload, "http://localhost/", true},
        {Purpose::receiptUpload, "http://example.org/", false},
        {Purpose::receiptUpload, "ftp://127.0.0.1/", false},
        {Purpose::deletionPage, "http://[::1]:5123/", true},
        {Purpose::deletionPage, "http://10.0.0.2/", false},
        // Nothing secret in them: any address the user set.
        {Purpose::whatsNew, "http://example.org/soap/?action=message", true},
        {Purpose::errorReport, "http://example.org/?module=v2_start", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.address);
        const std::optional<QNetworkRequest> request = NetworkPolicy::request(row.purpose, QUrl(row.address));
        ASSERT_EQ(request.has_value(), row.made);
        // A request that was not built has no attributes to check, so the row ends here.
        if (!request)
            continue;
        // Every built request must restrict redirects to the same origin and take its transfer
        // time-out from its purpose's rule.
        EXPECT_EQ(request->attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                  int(QNetworkRequest::SameOriginRedirectPolicy));
        EXPECT_EQ(request->transferTimeout(), NetworkPolicy::ruleFor(row.purpose).timeoutMs);
    }
    // Pins one rule's value, so the time-out check above cannot pass just because both sides are
    // wrong together.
    EXPECT_EQ(NetworkPolicy::ruleFor(Purpose::deletionPage).timeoutMs, 60000);
}

TEST(NetworkPolicyTest, TheSameOriginIsTheSameSchemeHostAndPort)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"https://money.example/?module=x", "https://money.example/other", true},
        {"https://money.example/", "https://MONEY.example:443/", true},
        {"http://127.0.0.1:5123/", "http://127.0.0.1:5123/x", true},
        {"http://127.0.0.1:5123/", "http://127.0.0.1:5124/", false},
        {"http://127.0.0.1:5123/", "http://localhost:5123/", false},
        {"https://money.example/", "http://money.example/", false},
        {"https://money.example/", "https://money.example.evil/", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.a) + " " + row.b);
        EXPECT_EQ(NetworkPolicy::isSameOrigin(QUrl(row.a), QUrl(row.b)), row.same);
    }
}

} // namespace
