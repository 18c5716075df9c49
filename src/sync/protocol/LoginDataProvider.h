#pragma once
// The login call: asks the service for the user of an e-mail and password and keeps the
// answer, the user's ident string, with the numeric user id read from it.
#include "sync/protocol/SOAPRequestDataProvider.h"

class LoginDataProvider : public SOAPRequestDataProvider {
public:
    using SOAPRequestDataProvider::SOAPRequestDataProvider;

    void setLogin(const QString& login) { login_ = login; }
    void setPassword(const QString& password) { password_ = password; }
    const QString& login() const { return login_; }

    bool startConnection() override;

    const QString& userIdentString() const { return userIdentString_; }
    qint64 userID() const { return userID_; }

    // The id in an ident string: the number after its first character ("1" + zero-padded id).
    static qint64 idFromIdentString(const QString& identString);

protected:
    void processData() override;

private:
    QString login_;
    QString password_;
    QString userIdentString_;
    qint64 userID_ = 0;
};
