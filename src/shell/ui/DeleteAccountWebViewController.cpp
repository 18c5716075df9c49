/*
 * Shows a web page from the given request inside a screen with a "Close" item, or a notice in its
 * place. The constructor builds the profile and web view only where the web engine may start, and
 * wires a single-shot timer that stops a load still running when it fires. viewDidLoad picks the
 * case: a notice when there is no web view or no request, otherwise the request is loaded. Its
 * headers are split so that User-Agent goes to the profile and the rest go on the first request.
 * The destructor deletes the view before the profile goes.
 */
#include "shell/ui/DeleteAccountWebViewController.h"

#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "shell/ui/SameOriginRedirectPage.h"
#include "shell/ui/WebEngineSandbox.h"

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
    // The engine starts with its first object: none is made where it would end the program.
    , profile_(WebEngineSandbox::refusesThisProcess() ? nullptr : std::make_unique<QWebEngineProfile>()) // memory only
    , webView_(profile_ ? new QWebEngineView(this) : nullptr)
    , notice_(new QLabel(this))
    , timeout_(new QTimer(this))
{
    notice_->setObjectName(QStringLiteral("notice"));
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(notice_);
    setStyleSheet(QStringLiteral("background: white"));
    auto* closeItem = new QAction(Localized(QStringLiteral("Close")), this);
    closeItem->setObjectName(QStringLiteral("closeItem"));
    connect(closeItem, &QAction::triggered, this, &DeleteAccountWebViewController::close);
    setLeftBarButtons({closeItem});
    // Without a web view only the notice is laid out, and the timer stays unwired; viewDidLoad
    // then shows the reason.
    if (!webView_)
        return;
    webView_->setObjectName(QStringLiteral("webView"));
    // With no request the page gets an empty address, and viewDidLoad never loads anything in that
    // case.
    webView_->setPage(new SameOriginRedirectPage(profile_.get(), request_ ? request_->url() : QUrl(), webView_));
    layout->insertWidget(0, webView_);
    // A load that finishes stops the timer, so a timeout left over from it cannot stop a later
    // page; a timeout that fires first stops the load.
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
    // No web view means the engine could not start in this process, so only the notice can explain
    // it.
    if (!webView_)
        return showNotice(Localized(QStringLiteral("DeleteAccountPageNeedsOrdinaryUser")));
    if (!request_) {
        // The view is hidden so the notice fills the screen instead of a blank page.
        webView_->hide();
        return showNotice(Localized(QStringLiteral("DeleteAccountInsecureAddress")));
    }
    QWebEngineHttpRequest page(request_->url());
    // The profile's user agent covers every request the page makes, while the other headers ride
    // only on this first one.
    for (const QByteArray& name : request_->rawHeaderList()) {
        if (name.compare("User-Agent", Qt::CaseInsensitive) == 0)
            profile_->setHttpUserAgent(QString::fromUtf8(request_->rawHeader(name)));
        else
            page.setHeader(name, request_->rawHeader(name));
    }
    // The timer runs for the request's own transfer time-out, started just before the load so both
    // begin together.
    timeout_->start(request_->transferTimeout());
    webView_->load(page);
}

void DeleteAccountWebViewController::showNotice(const QString& text)
{
    notice_->setText(text);
    notice_->show();
}

void DeleteAccountWebViewController::close()
{
    // Inside a navigation stack the whole stack is taken down, not just this screen.
    if (ViewController* sheet = navigationController())
        sheet->dismiss();
    else
        dismiss();
}
