/*
 * Builds the GET request for the account-deletion page and returns none at the first failed check.
 * The web host must be valid and have a host, and the login, password and user agent must pass
 * CredentialAddress's header check before NetworkPolicy decides whether that address may carry
 * them.
 */
#include "shell/AccountDeletionRequest.h"

#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/protocol/RequestBuilder.h"
#include "sync/protocol/transport/CredentialAddress.h"
#include "sync/protocol/transport/NetworkPolicy.h"

std::optional<QNetworkRequest> AccountDeletionRequest::make(const QUrl& webHost, const QString& login,
                                                            const QString& password, const QString& userAgent)
{
    if (!webHost.isValid() || webHost.host().isEmpty() || !CredentialAddress::isSafeHeaderValue(login) ||
        !CredentialAddress::isSafeHeaderValue(password) || !CredentialAddress::isSafeHeaderValue(userAgent))
        return std::nullopt;
    // The path and query replace whatever the given address had, so only its scheme, host and port
    // are kept.
    QUrl url = webHost;
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("module=v2_tamLedgPrivateDeleteMain"));
    std::optional<QNetworkRequest> request = NetworkPolicy::request(NetworkPolicy::Purpose::deletionPage, url);
    if (!request)
        return std::nullopt;
    request->setRawHeader("x-user-login", login.toUtf8());
    request->setRawHeader("x-user-password", password.toUtf8());
    // An empty user agent sets no header of its own.
    if (!userAgent.isEmpty())
        request->setRawHeader("User-Agent", userAgent.toUtf8());
    return request;
}
std::optional<QNetworkRequest> AccountDeletionRequest::current()
{
    const Credentials credentials = ProtocolEnvironment::current().credentials();
    return make(RequestBuilder::webHostUrl(QString()), credentials.login, credentials.password,
                RequestBuilder::getUserAgentCompound());
}
