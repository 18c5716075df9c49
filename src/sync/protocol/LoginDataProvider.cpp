/*
 * Builds the login request from the stored e-mail and password on each start and, after a
 * successful reply, keeps the ident string and the id read from it.
 */
#include "sync/protocol/LoginDataProvider.h"

#include "sync/protocol/records/LeadingInteger.h"

bool LoginDataProvider::startConnection()
{
    // Cleared first, so a failed attempt shows no user from an earlier one.
    userIdentString_.clear();
    userID_ = 0;
    setRequestKind(GetUserIdByLogin, RequestBuilder::getUserIdByLoginPassword(login_, password_));
    return SOAPRequestDataProvider::startConnection();
}

void LoginDataProvider::processData()
{
    SOAPRequestDataProvider::processData();
    if (!success())
        return;
    userIdentString_ = parsedData().toString();
    userID_ = idFromIdentString(userIdentString_);
}

qint64 LoginDataProvider::idFromIdentString(const QString& identString)
{
    // Shorter strings have nothing after the first character and give 0.
    if (identString.size() < 2)
        return 0;
    return leadingInteger(identString.mid(1));
}
