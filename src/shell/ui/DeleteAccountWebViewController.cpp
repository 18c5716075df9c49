#include "shell/ui/DeleteAccountWebViewController.h"

#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "shell/ui/ExternalLinkBrowser.h"

#include <QAction>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVBoxLayout>

DeleteAccountWebViewController::DeleteAccountWebViewController(std::optional<QNetworkRequest> request, QWidget* parent)
    : ViewController(parent)
    , request_(std::move(request))
    , webView_(new ExternalLinkBrowser(this))
    , network_(new QNetworkAccessManager(this))
{
    webView_->setObjectName(QStringLiteral("webView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webView_);
    setStyleSheet(QStringLiteral("background: white"));
    auto* closeItem = new QAction(Localized(QStringLiteral("Close")), this);
    closeItem->setObjectName(QStringLiteral("closeItem"));
    connect(closeItem, &QAction::triggered, this, &DeleteAccountWebViewController::close);
    setLeftBarButtons({closeItem});
}

DeleteAccountWebViewController::~DeleteAccountWebViewController()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

void DeleteAccountWebViewController::viewDidLoad()
{
    if (!request_) {
        webView_->setPlainText(Localized(QStringLiteral("DeleteAccountInsecureAddress")));
        return;
    }
    reply_ = network_->get(*request_);
    connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_.data()] {
        reply->deleteLater();
        loaded(reply);
    });
}

void DeleteAccountWebViewController::loaded(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        webView_->setPlainText(reply->errorString());
        return;
    }
    webView_->setHtml(QString::fromUtf8(reply->readAll()));
}

void DeleteAccountWebViewController::close()
{
    if (ViewController* sheet = navigationController())
        sheet->dismiss();
    else
        dismiss();
}
