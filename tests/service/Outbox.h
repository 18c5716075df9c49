#pragma once
// The mails the service would send (a new account's password), kept in sending order. Nothing
// leaves the machine: tests read them here, and a listener (the ledgerwick-standin program, which
// prints each in its log) hears each as it is kept, so that a person trying the application can
// log in with the password a real service would have mailed. Thread-safe.
#include <QList>
#include <QString>

#include <functional>
#include <mutex>

struct SentMail {
    QString address;
    QString subject;
    QString password;

    // The mail as one line of a log, beginning "mail to <address>:".
    QString line() const;
};

class Outbox {
public:
    using Listener = std::function<void(const SentMail& mail)>;

    void send(const SentMail& mail);
    QList<SentMail> mails() const;
    // Hears every mail sent from now on, in sending order.
    void setListener(Listener listener);

private:
    mutable std::mutex mutex_;
    QList<SentMail> mails_;
    Listener listener_;
};
