/*
 * Builds the QR camera screen around a reading window that it owns, choosing the cancel text by
 * idiom. Reading is tied to visibility: it starts in the preview widget when the screen appears
 * and stops when the screen disappears or is destroyed. A second `stopReading` returns at once
 * because the window is no longer reading.
 */
#include "smsimport/ui/camera/QRCodeViewController.h"

#include "platform/Localization.h"
#include "smsimport/ui/camera/QRCodeWindow.h"

QRCodeViewController::QRCodeViewController(std::unique_ptr<QRCodeWindow> codeWindow, ScreenPresenter::Idiom idiom,
                                           QWidget* parent)
    : CameraViewController(Localized(QStringLiteral("QR-код")),
                           idiom == ScreenPresenter::Idiom::tablet ? Localized(QStringLiteral("QR-код:отменить"))
                                                                   : Localized(QStringLiteral("Отмена")),
                           parent)
    , codeWindow_(std::move(codeWindow))
{
    setPreferredContentSize(QSize(480, 480));
}

QRCodeViewController::~QRCodeViewController()
{
    // Stops the camera before `codeWindow_` and its source are destroyed with the screen.
    codeWindow_->stopReading();
}

void QRCodeViewController::viewWillAppear()
{
    codeWindow_->startReading(preview());
}

void QRCodeViewController::viewWillDisappear()
{
    codeWindow_->stopReading();
}
