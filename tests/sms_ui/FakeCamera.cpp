/*
 * A test camera: start keeps the frame callback, stop drops it, and show passes a picture as a
 * frame whose conversion, once called, bumps the shared count.
 */
#include "FakeCamera.h"

FakeCamera::FakeCamera(std::shared_ptr<Counts> counts)
    : counts_(std::move(counts))
{
}

void FakeCamera::start(QWidget&, std::function<void(Frame)> onFrame)
{
    onFrame_ = std::move(onFrame);
    counts_->started = true;
}

void FakeCamera::stop()
{
    onFrame_ = nullptr;
    counts_->started = false;
}

void FakeCamera::show(const QImage& picture)
{
    if (onFrame_)
        onFrame_([counts = counts_, picture] {
            ++counts->converted;
            return picture;
        });
}
