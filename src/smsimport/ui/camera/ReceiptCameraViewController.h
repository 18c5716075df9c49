#pragma once
// The live camera screen that takes a receipt photo: its button under the camera's picture hands
// the picture of that moment to `onPhoto` (the frame is converted on a worker thread).
#include "smsimport/ui/camera/CameraFrameSource.h"
#include "smsimport/ui/camera/CameraViewController.h"

#include <functional>
#include <memory>

class QPushButton;

class ReceiptCameraViewController final : public CameraViewController {
    Q_OBJECT
public:
    explicit ReceiptCameraViewController(std::unique_ptr<CameraFrameSource> input, QWidget* parent = nullptr);
    ~ReceiptCameraViewController() override;

    void setOnPhoto(std::function<void(const QImage&)> onPhoto) { onPhoto_ = std::move(onPhoto); }
    QPushButton* shutterButton() const { return shutter_; }

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void takePhoto();

    std::unique_ptr<CameraFrameSource> input_;
    QPushButton* shutter_;
    CameraFrameSource::Frame latest_;
    bool reading_ = false;
    std::function<void(const QImage&)> onPhoto_;
};
