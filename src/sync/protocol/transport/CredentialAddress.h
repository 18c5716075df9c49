#pragma once
// Where the user's login and password may travel outside a SOAP body: only to an https address
// or to this machine (the stand-in service), and only as header values that cannot end a
// header line. Shared by every request that carries the credentials in the clear.
#include <QString>
#include <QUrl>

class CredentialAddress {
public:
    static bool mayCarryCredentials(const QUrl& address);
    // False for a value holding a carriage return or a line feed (it would start a new header).
    static bool isSafeHeaderValue(const QString& value);
};
