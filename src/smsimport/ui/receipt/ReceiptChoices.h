#pragma once
// The receipt choices of the operation screen, wired to its receipt label: a receipt's QR code
// read by the live camera or found in a picked picture goes to the engine (`addQRCode`) and the
// "code recognised" message shows; a receipt photo taken with the camera or picked is made ready
// on a worker thread and uploaded, the label waiting meanwhile. A camera that is not there gets
// "Camera is not available"; a picked file that holds no picture gets the service's own text
// for one.
#include "platform/ui/ScreenPresenter.h"
#include "smsimport/ui/camera/CameraFrameSource.h"
#include "smsimport/ui/receipt/QRPhotoPicker.h"
#include "smsimport/ui/receipt/UploadManager.h"

#include <QObject>
#include <QPointer>

#include <functional>

class ReceiptLabel;
class ViewController;
class UICoreDataStorage;

class ReceiptChoices final : public QObject, private UploadManagerDelegate {
    Q_OBJECT
public:
    struct Services {
        UICoreDataStorage& storage;
        std::function<void(const QString& code)> addQRCode;
        // The shell's wrong-login alert, for an upload the service refused the login of.
        std::function<void()> alertWrongLogin;
        CameraFrameSource::Factory cameras;
    };

    // Belongs to the label's screen; a tap on the label shows the menu.
    ReceiptChoices(ReceiptLabel& label, ScreenPresenter::Idiom idiom, Services services);

    void show();
    void showQRCodeCamera();
    void callQRImagePicker();
    // `camera`: a photo taken now, else a picture file.
    void callImagePicker(bool camera);
    // Uploads the picture in that file; `prepared` (tests) runs once it is ready or refused.
    void uploadPictureFile(const QString& path, std::function<void()> prepared = {});

private:
    // Makes the upload's file on a worker thread, then uploads it.
    void prepareUpload(std::function<std::optional<QString>()> prepare, std::function<void()> prepared);
    void upload(const std::optional<QString>& preparedFile);
    void startedUploadPhoto() override;
    void finishedUploadPhotoWith(const QString& filePath) override;

    ReceiptLabel& label_;
    ViewController& screen_;
    ScreenPresenter::Idiom idiom_;
    Services services_;
    QRPhotoPicker codePicker_;
    UploadManager uploader_;
};
