#pragma once
// The process's one cookie store: every connection's network manager uses it, so cookies the
// service sets reach every later request. Network managers live on different queues, so
// every access takes the lock.
#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <mutex>

class SharedCookieJar : public QNetworkCookieJar {
public:
    static SharedCookieJar* shared();

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override;

private:
    SharedCookieJar() = default;
    mutable std::mutex mutex_;
};
