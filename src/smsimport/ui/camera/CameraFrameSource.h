#pragma once
// Where the pictures of a live camera come from, so that reading codes and taking photos do not
// depend on a camera being there: the application's source is the system camera, tests hand in
// frames of their own. A frame is handed over unconverted; whoever takes it converts it (on a
// worker), so frames that are dropped cost nothing.
#include <QImage>

#include <functional>
#include <memory>

class QWidget;

class CameraFrameSource {
public:
    using Frame = std::function<QImage()>;
    // Opens a camera; nothing when the machine has none.
    using Factory = std::function<std::unique_ptr<CameraFrameSource>()>;

    virtual ~CameraFrameSource() = default;

    // Shows the camera's picture inside `host` and hands each new frame to `onFrame` on the main
    // thread until `stop`.
    virtual void start(QWidget& host, std::function<void(Frame)> onFrame) = 0;
    // Takes the picture away again; no frame arrives after it.
    virtual void stop() = 0;
};
