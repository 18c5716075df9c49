/*
 * Camera screen that keeps only the newest unconverted frame and, when the shutter is pressed,
 * converts that frame on a worker thread and hands the image to `onPhoto`. `reading_` makes
 * starting and stopping the source happen once each, however often the view events arrive. The
 * destructor stops the source through `viewWillDisappear`.
 */
#include "smsimport/ui/camera/ReceiptCameraViewController.h"

#include "platform/Localization.h"
#include "platform/OffMainThread.h"
#include "platform/ui/NamedButton.h"

#include <QPushButton>
#include <QVBoxLayout>

ReceiptCameraViewController::ReceiptCameraViewController(std::unique_ptr<CameraFrameSource> input, QWidget* parent)
    : CameraViewController(Localized(QStringLiteral("Чек")), Localized(QStringLiteral("Отмена")), parent)
    , input_(std::move(input))
    , shutter_(namedButton(Localized(QStringLiteral("Сфотографировать чек")), "shutterButton", this))
{
    contentLayout().addWidget(shutter_);
    // Before the first frame arrives there is nothing to photograph, so the shutter stays
    // disabled.
    shutter_->setEnabled(false); // until the camera has shown a picture
    connect(shutter_, &QPushButton::clicked, this, &ReceiptCameraViewController::takePhoto);
    setPreferredContentSize(QSize(480, 560));
}

ReceiptCameraViewController::~ReceiptCameraViewController()
{
    viewWillDisappear();
}

void ReceiptCameraViewController::viewWillAppear()
{
    // A second appearance while the source is running does not restart it.
    if (reading_)
        return;
    reading_ = true;
    input_->start(preview(), [this](CameraFrameSource::Frame frame) {
        // Each frame replaces the previous one, so only the frame that is current when the shutter
        // is pressed is ever converted.
        latest_ = std::move(frame);
        shutter_->setEnabled(true);
    });
}

void ReceiptCameraViewController::viewWillDisappear()
{
    if (!reading_)
        return;
    reading_ = false;
    input_->stop();
}

void ReceiptCameraViewController::takePhoto()
{
    // Without a frame, pressing the shutter does nothing.
    if (!latest_)
        return;
    // The shutter stays off until the source delivers a new frame, which turns it back on.
    shutter_->setEnabled(false);
    OffMainThread::onPool(
        this, [frame = std::move(latest_)] { return frame(); },
        [this](const QImage& photo) {
            if (onPhoto_)
                onPhoto_(photo);
        });
}
