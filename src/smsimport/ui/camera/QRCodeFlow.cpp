/*
 * Builds a QR reading window from the camera factory, wraps its screen in a navigation controller
 * and presents it over `from`. The cancel callback and the reader's done callback both dismiss
 * whatever `from` has presented. They hold `from` through a QPointer, so if that screen has
 * already been destroyed they skip it. A read code reaches `addQRCode` at once, while the
 * dismissal and the confirmation message wait for a later main-queue turn.
 */
#include "smsimport/ui/camera/QRCodeFlow.h"

#include "foundation/AlertHelper.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/ui/NavigationController.h"
#include "smsimport/ui/camera/QRCodeViewController.h"
#include "smsimport/ui/receipt/QRConfirmation.h"

#include <QPointer>

void QRCodeFlow::showQRCodeCamera(ViewController& from, ScreenPresenter::Idiom idiom,
                                  const CameraFrameSource::Factory& sources,
                                  std::function<void(const QString&)> addQRCode)
{
    std::unique_ptr<QRCodeWindow> codeWindow = QRCodeWindow::create(sources);
    // `create` gives nothing when the factory is empty or opens no camera.
    if (!codeWindow) {
        showNoCameraAlert(from);
        return;
    }
    auto* screen = new QRCodeViewController(std::move(codeWindow), idiom);
    auto* navigation = new NavigationController(screen);
    QPointer<ViewController> presenter(&from);
    screen->setOnCancel([presenter] {
        if (presenter)
            presenter->dismiss();
    });
    screen->codeWindow().setDone([presenter, addQRCode = std::move(addQRCode)](const QString& code) {
        // The code goes to the engine before anything closes, so a failed or skipped dismissal
        // cannot lose it.
        addQRCode(code);
        // The camera screen owns the reader that is calling: it goes on the next turn.
        if (presenter)
            MainQueue::async(presenter, [presenter] {
                presenter->dismiss([] { QRConfirmation::shared().showConfirmationMessage(); });
            });
    });
    // If the presentation is refused, the navigation controller is never shown and is deleted
    // here.
    if (!from.present(navigation))
        delete navigation;
}

void QRCodeFlow::showNoCameraAlert(ViewController& from)
{
    AlertHelper::showAlertFromWithTitleMessage(&from, Localized(QStringLiteral("Camera is not available")), QString());
}
