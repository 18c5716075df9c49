#pragma once
// The system's default camera as a source of frames (QtMultimedia): its picture in a video
// widget inside the host, each frame handed on as it arrives.
#include "smsimport/ui/camera/CameraFrameSource.h"

#include <QPointer>

#include <memory>

class QCamera;
class QCameraDevice;
class QMediaCaptureSession;
class QVideoWidget;

class SystemCamera final : public CameraFrameSource {
public:
    // Nothing when the machine has no camera.
    static std::unique_ptr<CameraFrameSource> create();

    ~SystemCamera() override;

    void start(QWidget& host, std::function<void(Frame)> onFrame) override;
    void stop() override;

private:
    explicit SystemCamera(const QCameraDevice& device);

    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    QPointer<QVideoWidget> preview_;
};
