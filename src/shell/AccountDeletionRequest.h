#pragma once
// The request of the service's account-deletion page for the logged-in user: a GET of the web
// host with the module query, the login and password in two headers so the page needs no second
// login, and the user agent. The credentials travel only where the network policy lets them (an
// https or loopback address) and only as values that cannot start another header; otherwise
// there is no request.
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

class AccountDeletionRequest {
public:
    // `webHost`: scheme, host and port of the service's web address; a plain-http address of
    // another machine is refused, not upgraded (its https side is unknown).
    static std::optional<QNetworkRequest> make(const QUrl& webHost, const QString& login, const QString& password,
                                               const QString& userAgent);
    // Today's service: the web host of the service address and the engine's credentials.
    static std::optional<QNetworkRequest> current();
};
