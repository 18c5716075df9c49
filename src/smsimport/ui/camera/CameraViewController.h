#pragma once
// What the live camera screens share: the camera's picture filling the screen above whatever the
// screen adds below it, a title, and a cancel button on the bar that runs `onCancel`.
#include "platform/ui/ViewController.h"

#include <functional>

class QVBoxLayout;

class CameraViewController : public ViewController {
    Q_OBJECT
public:
    void setOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }
    void cancel();

protected:
    CameraViewController(const QString& title, const QString& cancelText, QWidget* parent);

    // Where the camera shows its picture.
    QWidget& preview() const { return *preview_; }
    // Below the picture.
    QVBoxLayout& contentLayout() const { return *layout_; }

private:
    QVBoxLayout* layout_;
    QWidget* preview_;
    std::function<void()> onCancel_;
};
