#pragma once
// The live camera screen that reads a receipt's QR code: the camera's picture fills it, reading
// runs while it is on screen, and its cancel button runs `onCancel`. On a phone the cancel
// button is the usual one; on a tablet it carries its own text.
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

class QRCodeWindow;

class QRCodeViewController final : public ViewController {
    Q_OBJECT
public:
    QRCodeViewController(std::unique_ptr<QRCodeWindow> codeWindow, ScreenPresenter::Idiom idiom,
                         QWidget* parent = nullptr);
    ~QRCodeViewController() override;

    QRCodeWindow& codeWindow() const { return *codeWindow_; }
    void setOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }
    void cancel();

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    std::unique_ptr<QRCodeWindow> codeWindow_;
    QWidget* preview_;
    std::function<void()> onCancel_;
};
