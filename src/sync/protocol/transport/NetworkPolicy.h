#pragma once
// How the application's requests outside a synchronisation travel: the account-deletion page,
// receipt photos, the what's-new message and error reports. One table decides each one's
// time-out and whether it carries the user's credentials; a request that carries them is made
// only for an address that may receive them (https, or this machine). Every one follows a
// redirect only to the same scheme, host and port: a redirect elsewhere would take the request,
// credentials and body included, to a host nobody chose, so it ends the exchange instead.
#include <QNetworkRequest>
#include <QUrl>

#include <optional>

class NetworkPolicy {
public:
    enum class Purpose { deletionPage, receiptUpload, whatsNew, errorReport };
    struct Rule {
        int timeoutMs;
        bool carriesCredentials;
    };

    static Rule ruleFor(Purpose purpose);
    // The request for `url` under the purpose's rule; none when it would carry the credentials to
    // an address that may not receive them.
    static std::optional<QNetworkRequest> request(Purpose purpose, const QUrl& url);
    // The redirect rule alone, for a request its transport builds (the error reports travel the
    // protocol's connection).
    static void followSameOriginOnly(QNetworkRequest& request);
    // Same scheme, host and port.
    static bool isSameOrigin(const QUrl& a, const QUrl& b);
};
