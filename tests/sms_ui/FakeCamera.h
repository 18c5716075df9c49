#pragma once
// A camera for the tests: the frames are the pictures a test hands it, and it counts how many of
// them were converted (taken for reading).
#include "smsimport/ui/camera/CameraFrameSource.h"

#include <atomic>
#include <memory>

class FakeCamera final : public CameraFrameSource {
public:
    struct Counts {
        std::atomic<int> converted{0};
        bool started = false;
    };

    explicit FakeCamera(std::shared_ptr<Counts> counts);

    void start(QWidget& host, std::function<void(Frame)> onFrame) override;
    void stop() override;
    // Hands `picture` on as the camera's next frame, when it runs.
    void show(const QImage& picture);

private:
    std::shared_ptr<Counts> counts_;
    std::function<void(Frame)> onFrame_;
};
