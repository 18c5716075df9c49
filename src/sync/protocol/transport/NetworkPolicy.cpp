/*
 * Builds the requests made outside a synchronisation from one switch of rules. request looks up
 * the purpose's time-out and credential flag, and refuses an address CredentialAddress rejects
 * when credentials travel. It then sets the time-out and the same-origin redirect policy.
 */
#include "sync/protocol/transport/NetworkPolicy.h"

#include "sync/protocol/transport/CredentialAddress.h"

namespace {

int portOf(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

NetworkPolicy::Rule NetworkPolicy::ruleFor(Purpose purpose)
{
    switch (purpose) {
    case Purpose::deletionPage:
        return {60'000, true};
    case Purpose::receiptUpload:
        return {120'000, true}; // a photo on a slow line
    case Purpose::whatsNew:
        return {60'000, false};
    case Purpose::errorReport:
        return {60'000, false}; // the report names the user, but holds no password
    }
    // Reached only for a value outside the enum.
    return {60'000, false};
}

std::optional<QNetworkRequest> NetworkPolicy::request(Purpose purpose, const QUrl& url)
{
    const Rule rule = ruleFor(purpose);
    if (rule.carriesCredentials && !CredentialAddress::mayCarryCredentials(url))
        return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(rule.timeoutMs);
    followSameOriginOnly(request);
    return request;
}

void NetworkPolicy::followSameOriginOnly(QNetworkRequest& request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
}

bool NetworkPolicy::isSameOrigin(const QUrl& a, const QUrl& b)
{
    // Host names compare without regard to case; scheme and port must match exactly.
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}
