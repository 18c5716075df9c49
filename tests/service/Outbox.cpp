// The mails the service keeps instead of sending them.
#include "service/Outbox.h"

QString SentMail::line() const
{
    return QStringLiteral("mail to %1: \"%2\", password %3").arg(address, subject, password);
}

void Outbox::send(const SentMail& mail)
{
    // The listener hears the mails in the order they are kept.
    std::lock_guard lock(mutex_);
    mails_.append(mail);
    if (listener_)
        listener_(mail);
}

QList<SentMail> Outbox::mails() const
{
    std::lock_guard lock(mutex_);
    return mails_;
}

void Outbox::setListener(Listener listener)
{
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}
