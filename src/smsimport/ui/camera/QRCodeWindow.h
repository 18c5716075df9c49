#pragma once
// Reads a receipt's QR code from a live camera: each frame is searched on a worker thread, one
// frame at a time (frames that arrive meanwhile are dropped), and the first code of the first
// frame that holds one goes to `done` on the main thread. Frames after that are ignored until
// the next `startReading`.
#include "smsimport/ui/camera/CameraFrameSource.h"

#include <QObject>

#include <functional>
#include <memory>

class QRCodeWindow final : public QObject {
    Q_OBJECT
public:
    // Nothing when `sources` gives no camera.
    static std::unique_ptr<QRCodeWindow> create(const CameraFrameSource::Factory& sources);

    explicit QRCodeWindow(std::unique_ptr<CameraFrameSource> input, QObject* parent = nullptr);
    ~QRCodeWindow() override;

    void setDone(std::function<void(const QString& code)> done) { done_ = std::move(done); }
    void startReading(QWidget& host);
    void stopReading();
    bool found() const { return found_; }

private:
    void takeFrame(CameraFrameSource::Frame frame);
    void frameRead(const QStringList& codes, int reading);

    std::unique_ptr<CameraFrameSource> input_;
    std::function<void(const QString&)> done_;
    bool found_ = false;
    bool reading_ = false;
    bool frameInFlight_ = false;
    // Which reading a frame belongs to: a result of an earlier one is dropped.
    int readingNumber_ = 0;
};
