/*
 * Owns the code window and ties its reading to whether the screen is visible: reading starts on
 * the preview widget when the screen appears and stops when it disappears or is destroyed. The
 * cancel bar button only forwards to onCancel.
 */
#include "smsimport/ui/QRCodeViewController.h"

#include "platform/Localization.h"
#include "smsimport/ui/QRCodeWindow.h"

#include <QVBoxLayout>

QRCodeViewController::QRCodeViewController(std::unique_ptr<QRCodeWindow> codeWindow, ScreenPresenter::Idiom idiom,
                                           QWidget* parent)
    : ViewController(parent)
    , codeWindow_(std::move(codeWindow))
    , preview_(new QWidget(this))
{
    setTitle(Localized(QStringLiteral("QR-код")));
    preview_->setObjectName(QStringLiteral("preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview_);
    // The tablet idiom takes a different localized key for the cancel text.
    auto* cancelButton = new QAction(idiom == ScreenPresenter::Idiom::tablet
                                         ? Localized(QStringLiteral("QR-код:отменить"))
                                         : Localized(QStringLiteral("Отмена")),
                                     this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton, &QAction::triggered, this, &QRCodeViewController::cancel);
    setRightBarButtons({cancelButton});
    setPreferredContentSize(QSize(480, 480));
}

QRCodeViewController::~QRCodeViewController()
{
    // Stopped here too, so reading ends even when the screen goes away without viewWillDisappear;
    // this call can follow a stop already made there.
    codeWindow_->stopReading();
}

void QRCodeViewController::cancel()
{
    // No callback set: cancel does nothing.
    if (onCancel_)
        onCancel_();
}

void QRCodeViewController::viewWillAppear()
{
    // Reading draws into preview_, which this screen owns as a child widget.
    codeWindow_->startReading(*preview_);
}

void QRCodeViewController::viewWillDisappear()
{
    codeWindow_->stopReading();
}
