/*
 * Decides from a URL's scheme and host whether credentials may go there, and from a text whether
 * it may be sent as a header value.
 */
#include "sync/protocol/transport/CredentialAddress.h"

#include <QHostAddress>

bool CredentialAddress::mayCarryCredentials(const QUrl& address)
{
    if (address.scheme() == QLatin1String("https"))
        return true;
    return address.scheme() == QLatin1String("http") &&
        (address.host() == QLatin1String("localhost") || QHostAddress(address.host()).isLoopback());
}

bool CredentialAddress::isSafeHeaderValue(const QString& value)
{
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'));
}
