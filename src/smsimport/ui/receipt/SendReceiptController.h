#pragma once
// The operation screen's receipt choices: a receipt's QR code read by the camera or found in a
// picture, and a receipt photo taken with the camera or picked, for the service's web version.
// Each choice closes the menu, then runs its action; cancel closes it and runs nothing.
#include "platform/ui/ViewController.h"

#include <functional>

class QPushButton;

class SendReceiptController final : public ViewController {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    struct Actions {
        Action onQRCodeCamera;
        Action onQRCodeGallery;
        Action onOpenCamera;
        Action onOpenGallery;
    };

    explicit SendReceiptController(Actions actions, QWidget* parent = nullptr);

private:
    QPushButton* addChoice(const QString& textKey, const char* name, Action action);

    Actions actions_;
};
