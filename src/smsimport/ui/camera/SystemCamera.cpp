#include "smsimport/ui/camera/SystemCamera.h"

#include <QCamera>
#include <QLayout>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

std::unique_ptr<CameraFrameSource> SystemCamera::create()
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return nullptr;
    return std::unique_ptr<CameraFrameSource>(new SystemCamera(device));
}

SystemCamera::SystemCamera(const QCameraDevice& device)
    : camera_(std::make_unique<QCamera>(device))
    , session_(std::make_unique<QMediaCaptureSession>())
{
    session_->setCamera(camera_.get());
}

SystemCamera::~SystemCamera()
{
    stop();
}

void SystemCamera::start(QWidget& host, std::function<void(Frame)> onFrame)
{
    stop();
    preview_ = new QVideoWidget(&host);
    preview_->setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    if (!host.layout())
        new QVBoxLayout(&host);
    host.layout()->setContentsMargins(0, 0, 0, 0);
    host.layout()->addWidget(preview_);
    session_->setVideoOutput(preview_.data());
    // The preview's sink may hear of a frame on a thread of its own; the preview as the context
    // brings the frame to the main thread, and the connection ends with the preview.
    QObject::connect(preview_->videoSink(), &QVideoSink::videoFrameChanged, preview_.data(),
                     [onFrame = std::move(onFrame)](const QVideoFrame& frame) {
                         if (frame.isValid())
                             onFrame([frame] { return frame.toImage(); });
                     });
    camera_->start();
}

void SystemCamera::stop()
{
    camera_->stop();
    session_->setVideoOutput(nullptr);
    delete preview_.data();
}
