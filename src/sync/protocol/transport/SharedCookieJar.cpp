#include "sync/protocol/transport/SharedCookieJar.h"

SharedCookieJar* SharedCookieJar::shared()
{
    // Lives as long as the process; network managers only borrow it.
    static SharedCookieJar* jar = new SharedCookieJar;
    return jar;
}

QList<QNetworkCookie> SharedCookieJar::cookiesForUrl(const QUrl& url) const
{
    std::lock_guard lock(mutex_);
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool SharedCookieJar::setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url)
{
    std::lock_guard lock(mutex_);
    return QNetworkCookieJar::setCookiesFromUrl(cookies, url);
}
