#pragma once
// A web page that follows a server's redirect only within one origin (scheme, host and port).
// The account-deletion page's first request carries the user's credentials in its headers, and
// a redirect keeps a request's headers: one to another origin would hand them to a host nobody
// chose, so it is refused and the load ends there. Navigations the page itself starts (its
// links and forms) carry no credentials and go as the page says.
#include <QUrl>
#include <QWebEnginePage>

class SameOriginRedirectPage final : public QWebEnginePage {
    Q_OBJECT
public:
    SameOriginRedirectPage(QWebEngineProfile* profile, QUrl origin, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QUrl origin_;
};
