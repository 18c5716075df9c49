#pragma once
// The live camera screen that reads a receipt's QR code: reading runs while it is on screen. On
// a phone its cancel button is the usual one; on a tablet it carries its own text.
#include "platform/ui/ScreenPresenter.h"
#include "smsimport/ui/camera/CameraViewController.h"

#include <memory>

class QRCodeWindow;

class QRCodeViewController final : public CameraViewController {
    Q_OBJECT
public:
    QRCodeViewController(std::unique_ptr<QRCodeWindow> codeWindow, ScreenPresenter::Idiom idiom,
                         QWidget* parent = nullptr);
    ~QRCodeViewController() override;

    QRCodeWindow& codeWindow() const { return *codeWindow_; }

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    std::unique_ptr<QRCodeWindow> codeWindow_;
};
