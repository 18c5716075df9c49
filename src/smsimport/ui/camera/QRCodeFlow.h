#pragma once
// Opens the live camera that reads a receipt's QR code over a screen: the code read goes to the
// engine through `addQRCode`, the camera closes and the "code recognised" message follows. A
// machine without a camera gets the "Camera is not available" alert instead.
#include "platform/ui/ScreenPresenter.h"
#include "smsimport/ui/camera/QRCodeWindow.h"

#include <functional>

class ViewController;

class QRCodeFlow {
public:
    static void showQRCodeCamera(ViewController& from, ScreenPresenter::Idiom idiom,
                                 const CameraFrameSource::Factory& sources,
                                 std::function<void(const QString& code)> addQRCode);
    static void showNoCameraAlert(ViewController& from);
};
