#pragma once
// The service's account-deletion page for the logged-in user, in a web view, signed in by the
// two credential headers of its first request, so the page's own buttons work. The view has a
// profile of its own kept in memory only (nothing of the signed-in session reaches the disk),
// with the application's user agent. A redirect of the page to another origin is not followed
// (`SameOriginRedirectPage`), and a page that has not answered within the network policy's
// time-out is stopped. Without a request (the address may not carry the credentials) the screen
// says so and nothing is sent; where the web engine cannot start (a program run as root with the
// engine's sandbox on) no web view is made and the screen says why. "Close" takes the screen
// down whatever the page shows.
#include "platform/ui/ViewController.h"

#include <QNetworkRequest>

#include <memory>
#include <optional>

class QLabel;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;

class DeleteAccountWebViewController final : public ViewController {
    Q_OBJECT
public:
    explicit DeleteAccountWebViewController(std::optional<QNetworkRequest> request, QWidget* parent = nullptr);
    ~DeleteAccountWebViewController() override;

    void close();
    // None where the web engine cannot start.
    QWebEngineView* webView() const { return webView_; }
    // What the screen shows instead of the page when there is no request or no web view.
    QLabel* notice() const { return notice_; }

protected:
    void viewDidLoad() override;

private:
    void showNotice(const QString& text);

    std::optional<QNetworkRequest> request_;
    std::unique_ptr<QWebEngineProfile> profile_;
    QWebEngineView* webView_;
    QLabel* notice_;
    QTimer* timeout_;
};
