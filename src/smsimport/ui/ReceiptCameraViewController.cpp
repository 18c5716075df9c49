/*
 * Runs the camera while the screen is visible and keeps the latest frame the source delivers. The
 * shutter converts that frame to an image on a pool thread and hands the image back on the main
 * queue. reading_ guards start and stop so each runs once per appearance, and the destructor stops
 * a camera that is still running. The shutter is enabled once a frame arrives and disabled while a
 * photo is taken.
 */
#include "smsimport/ui/ReceiptCameraViewController.h"

#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/ui/NamedButton.h"

#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

ReceiptCameraViewController::ReceiptCameraViewController(std::unique_ptr<CameraFrameSource> input, QWidget* parent)
    : ViewController(parent)
    , input_(std::move(input))
    , preview_(new QWidget(this))
    , shutter_(namedButton(Localized(QStringLiteral("Сфотографировать чек")), "shutterButton", this))
{
    setTitle(Localized(QStringLiteral("Чек")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(preview_, 1);
    layout->addWidget(shutter_);
    shutter_->setEnabled(false); // until the camera has shown a picture
    connect(shutter_, &QPushButton::clicked, this, &ReceiptCameraViewController::takePhoto);
    auto* cancelButton = new QAction(Localized(QStringLiteral("Отмена")), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton, &QAction::triggered, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    setRightBarButtons({cancelButton});
    setPreferredContentSize(QSize(480, 560));
}

ReceiptCameraViewController::~ReceiptCameraViewController()
{
    // Stops a running camera; does nothing when it is already stopped.
    viewWillDisappear();
}

void ReceiptCameraViewController::viewWillAppear()
{
    // A second appear without a disappear does not restart the source.
    if (reading_)
        return;
    reading_ = true;
    input_->start(*preview_, [this](CameraFrameSource::Frame frame) {
        // Each frame replaces the previous one; only the newest can be photographed.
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
    // No frame yet: the tap does nothing.
    if (!latest_)
        return;
    // Stays disabled until the next frame's callback enables it again.
    shutter_->setEnabled(false);
    // The QPointer lets the main-queue step skip delivery when the screen was destroyed during the
    // conversion.
    QPointer<ReceiptCameraViewController> self(this);
    QThreadPool::globalInstance()->start([self, frame = std::move(latest_)] {
        // The frame is converted here, on a pool thread, off the UI thread.
        const QImage photo = frame();
        MainQueue::async([self, photo] {
            if (self && self->onPhoto_)
                self->onPhoto_(photo);
        });
    });
}
