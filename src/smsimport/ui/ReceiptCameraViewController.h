#pragma once
// The live camera screen that takes a receipt photo: the camera's picture fills it, and its
// button hands the picture of that moment to `onPhoto` (the frame is converted on a worker
// thread). Its cancel button runs `onCancel`.
#include "platform/ui/ViewController.h"
#include "smsimport/ui/CameraFrameSource.h"

#include <functional>
#include <memory>

class QPushButton;

class ReceiptCameraViewController final : public ViewController {
    Q_OBJECT
public:
    explicit ReceiptCameraViewController(std::unique_ptr<CameraFrameSource> input, QWidget* parent = nullptr);
    ~ReceiptCameraViewController() override;

    void setOnPhoto(std::function<void(const QImage&)> onPhoto) { onPhoto_ = std::move(onPhoto); }
    void setOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }
    QPushButton* shutterButton() const { return shutter_; }

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void takePhoto();

    std::unique_ptr<CameraFrameSource> input_;
    QWidget* preview_;
    QPushButton* shutter_;
    CameraFrameSource::Frame latest_;
    bool reading_ = false;
    std::function<void(const QImage&)> onPhoto_;
    std::function<void()> onCancel_;
};
