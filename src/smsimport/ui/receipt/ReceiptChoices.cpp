/*
 * Connects the receipt label to a menu of four choices: a QR code by camera, a QR code from a
 * picture file, a receipt photo by camera and a receipt picture file. QR codes go to
 * `services_.addQRCode`, followed by the confirmation message. Photos and files are turned into an
 * upload file by `ReceiptPhoto::writeForUpload` on a worker thread, and `uploader_` then uploads
 * that file. The uploader reports back through `startedUploadPhoto` and `finishedUploadPhotoWith`,
 * which pass the state on to the label.
 */
#include "smsimport/ui/receipt/ReceiptChoices.h"

#include "entry/kit/ui/ReceiptLabel.h"
#include "foundation/AlertHelper.h"
#include "platform/Localization.h"
#include "platform/OffMainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "smsimport/ui/camera/QRCodeFlow.h"
#include "smsimport/ui/camera/ReceiptCameraViewController.h"
#include "smsimport/ui/receipt/PictureFileDialog.h"
#include "smsimport/ui/receipt/QRConfirmation.h"
#include "smsimport/ui/receipt/ReceiptPhoto.h"
#include "smsimport/ui/receipt/SendReceiptController.h"

#include <QFile>
#include <QLabel>

ReceiptChoices::ReceiptChoices(ReceiptLabel& label, ScreenPresenter::Idiom idiom, Services services)
    : QObject(&label.receiptScreen())
    , label_(label)
    , screen_(label.receiptScreen())
    , idiom_(idiom)
    , services_(std::move(services))
    , codePicker_(
          [this](const QString& code) {
              // A code from a picked file is added and confirmed at once; there is no camera
              // screen to dismiss first.
              services_.addQRCode(code);
              QRConfirmation::shared().showConfirmationMessage();
          },
          this)
    , uploader_(&screen_, services_.storage, services_.alertWrongLogin, this)
{
    // The label runs `show()` to open the menu.
    label.setReceiptChoices([this] { show(); });
}

void ReceiptChoices::show()
{
    // The menu can outlive this object, so every entry checks the QPointer first.
    QPointer<ReceiptChoices> self(this);
    // `run` turns a member function into a callback that does nothing once this object is gone.
    const auto run = [self](void (ReceiptChoices::*choice)()) {
        return [self, choice] {
            if (self)
                (self->*choice)();
        };
    };
    auto* menu =
        new SendReceiptController({run(&ReceiptChoices::showQRCodeCamera), run(&ReceiptChoices::callQRImagePicker),
                                   [self] {
                                       if (self)
                                           self->callImagePicker(true);
                                   },
                                   [self] {
                                       if (self)
                                           self->callImagePicker(false);
                                   }});
    // The menu is presented over the receipt screen and anchored at the label.
    ScreenPresenter(idiom_).show(screen_, menu, menu->preferredContentSize(), label_.receiptLabel());
}

void ReceiptChoices::showQRCodeCamera()
{
    QRCodeFlow::showQRCodeCamera(screen_, idiom_, services_.cameras, services_.addQRCode);
}

void ReceiptChoices::callQRImagePicker()
{
    codePicker_.pick(screen_);
}

void ReceiptChoices::callImagePicker(bool camera)
{
    if (!camera) {
        PictureFileDialog::open(screen_, this, [this](const QString& path) { uploadPictureFile(path); });
        return;
    }
    // An empty factory and a machine without a camera both get the "Camera is not available"
    // alert.
    std::unique_ptr<CameraFrameSource> input = services_.cameras ? services_.cameras() : nullptr;
    if (!input) {
        QRCodeFlow::showNoCameraAlert(screen_);
        return;
    }
    auto* photoScreen = new ReceiptCameraViewController(std::move(input));
    QPointer<ViewController> presenter(&screen_);
    photoScreen->setOnCancel([presenter] {
        if (presenter)
            presenter->dismiss();
    });
    // The camera screen is dismissed first; the photo is then written for upload on a worker
    // thread and given no `prepared` callback.
    photoScreen->setOnPhoto([self = QPointer<ReceiptChoices>(this), presenter](const QImage& photo) {
        if (presenter)
            presenter->dismiss();
        if (self)
            self->prepareUpload([photo] { return ReceiptPhoto::writeForUpload(photo); }, {});
    });
    auto* navigation = new NavigationController(photoScreen);
    if (!screen_.present(navigation))
        delete navigation;
}

void ReceiptChoices::uploadPictureFile(const QString& path, std::function<void()> prepared)
{
    // `prepared` runs on the main thread after the upload has been started or the alert shown.
    prepareUpload([path] { return ReceiptPhoto::writeForUpload(path); }, std::move(prepared));
}

void ReceiptChoices::prepareUpload(std::function<std::optional<QString>()> prepare, std::function<void()> prepared)
{
    OffMainThread::onPool(
        this, std::move(prepare),
        [this, prepared](const std::optional<QString>& file) {
            upload(file);
            if (prepared)
                prepared();
        },
        [prepared](const std::optional<QString>& file) {
            if (file)
                QFile::remove(*file);
            if (prepared)
                prepared();
        });
}

void ReceiptChoices::upload(const std::optional<QString>& preparedFile)
{
    // nullopt from `writeForUpload` means the source was no picture, so the user gets the "not a
    // picture" alert.
    if (!preparedFile) {
        AlertHelper::showAlertFromWithMessage(&screen_,
                                              Localized(QStringLiteral("Загруженный файл не является картинкой.")));
        return;
    }
    // This object is passed as the receiver of the uploader's start and finish reports.
    uploader_.performLargeUploadFile(this, *preparedFile);
}

void ReceiptChoices::startedUploadPhoto()
{
    label_.startedUploadPhoto();
}

// The uploaded path is not used; the label only learns that the upload ended.
void ReceiptChoices::finishedUploadPhotoWith(const QString&)
{
    label_.finishedUploadPhoto();
}
