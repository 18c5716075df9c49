#pragma once
// The service's account-deletion page for the logged-in user, already signed in by the two
// credential headers of its request. The page is fetched without blocking and shown read-only;
// its links open in the system browser. Without a request (the address may not carry the
// credentials) the page says so and nothing is sent. "Close" takes the screen down whatever the
// page shows.
#include "platform/ui/ViewController.h"

#include <QNetworkRequest>
#include <QPointer>

#include <optional>

class ExternalLinkBrowser;
class QNetworkAccessManager;
class QNetworkReply;

class DeleteAccountWebViewController final : public ViewController {
    Q_OBJECT
public:
    explicit DeleteAccountWebViewController(std::optional<QNetworkRequest> request, QWidget* parent = nullptr);
    ~DeleteAccountWebViewController() override;

    void close();
    ExternalLinkBrowser* webView() const { return webView_; }

protected:
    void viewDidLoad() override;

private:
    void loaded(QNetworkReply* reply);

    std::optional<QNetworkRequest> request_;
    ExternalLinkBrowser* webView_;
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
};
