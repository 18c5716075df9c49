/*
 * Owns one frame source and runs reading sessions on it. `takeFrame` sends at most one frame at a
 * time to a worker thread, and `frameRead` takes the result back on the main thread. `reading_`,
 * `found_`, `frameInFlight_` and `readingNumber_` together decide whether a frame or a result
 * still counts.
 */
#include "smsimport/ui/camera/QRCodeWindow.h"

#include "platform/OffMainThread.h"
#include "smsimport/ui/camera/QRCodeImageReader.h"

std::unique_ptr<QRCodeWindow> QRCodeWindow::create(const CameraFrameSource::Factory& sources)
{
    // An empty factory is treated the same as a machine without a camera.
    std::unique_ptr<CameraFrameSource> input = sources ? sources() : nullptr;
    if (!input)
        return nullptr;
    return std::make_unique<QRCodeWindow>(std::move(input));
}

QRCodeWindow::QRCodeWindow(std::unique_ptr<CameraFrameSource> input, QObject* parent)
    : QObject(parent)
    , input_(std::move(input))
{
}

QRCodeWindow::~QRCodeWindow()
{
    stopReading();
}

void QRCodeWindow::startReading(QWidget& host)
{
    // Any earlier run is stopped first. Bumping `readingNumber_` means a frame still being
    // searched for that run gets dropped in `frameRead`.
    stopReading();
    found_ = false;
    reading_ = true;
    ++readingNumber_;
    input_->start(host, [this](CameraFrameSource::Frame frame) { takeFrame(std::move(frame)); });
}

void QRCodeWindow::stopReading()
{
    if (!reading_)
        return;
    reading_ = false;
    input_->stop();
}

void QRCodeWindow::takeFrame(CameraFrameSource::Frame frame)
{
    // Frames that arrive while one is being searched are dropped unconverted, as are frames that
    // arrive after a code was found.
    if (!reading_ || found_ || frameInFlight_)
        return;
    frameInFlight_ = true;
    const int reading = readingNumber_;
    OffMainThread::onPool(
        this, [frame = std::move(frame)] { return QRCodeImageReader::readImage(frame()); },
        [this, reading](const QStringList& codes) { frameRead(codes, reading); });
}

void QRCodeWindow::frameRead(const QStringList& codes, int reading)
{
    // The flag is cleared before the checks, so even a dropped result lets the next frame through.
    frameInFlight_ = false;
    // Example: the window is restarted while a frame of run 2 is being searched; that result
    // carries 2, `readingNumber_` is now 3, so it is ignored.
    if (!reading_ || found_ || reading != readingNumber_ || codes.isEmpty())
        return;
    found_ = true;
    if (done_)
        done_(codes.first());
}
