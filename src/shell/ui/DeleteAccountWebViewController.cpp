#include "shell/ui/DeleteAccountWebViewController.h"

#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "shell/ui/SameOriginRedirectPage.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

DeleteAccountWebViewController::DeleteAccountWebViewController(std::optional<QNetworkRequest> request, QWidget* parent)
    : ViewController(parent)
    , request_(std::move(request))
    , profile_(std::make_unique<QWebEngineProfile>()) // no storage name: memory only
    , webView_(new QWebEngineView(this))
    , notice_(new QLabel(this))
    , timeout_(new QTimer(this))
{
    webView_->setObjectName(QStringLiteral("webView"));
    webView_->setPage(new SameOriginRedirectPage(profile_.get(), request_ ? request_->url() : QUrl(), webView_));
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webView_);
    layout->addWidget(notice_);
    setStyleSheet(QStringLiteral("background: white"));
    auto* closeItem = new QAction(Localized(QStringLiteral("Close")), this);
    closeItem->setObjectName(QStringLiteral("closeItem"));
    connect(closeItem, &QAction::triggered, this, &DeleteAccountWebViewController::close);
    setLeftBarButtons({closeItem});
    timeout_->setSingleShot(true);
    connect(timeout_, &QTimer::timeout, webView_, &QWebEngineView::stop);
    connect(webView_, &QWebEngineView::loadFinished, timeout_, &QTimer::stop);
}

DeleteAccountWebViewController::~DeleteAccountWebViewController()
{
    delete webView_; // its page goes before the profile it was made with
}

void DeleteAccountWebViewController::viewDidLoad()
{
    if (!request_) {
        webView_->hide();
        notice_->setText(Localized(QStringLiteral("DeleteAccountInsecureAddress")));
        notice_->show();
        return;
    }
    QWebEngineHttpRequest page(request_->url());
    for (const QByteArray& name : request_->rawHeaderList()) {
        if (name.compare("User-Agent", Qt::CaseInsensitive) == 0)
            profile_->setHttpUserAgent(QString::fromUtf8(request_->rawHeader(name)));
        else
            page.setHeader(name, request_->rawHeader(name));
    }
    timeout_->start(request_->transferTimeout());
    webView_->load(page);
}

void DeleteAccountWebViewController::close()
{
    if (ViewController* sheet = navigationController())
        sheet->dismiss();
    else
        dismiss();
}
