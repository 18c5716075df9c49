#pragma once
// The window manager's close of a window (its frame's button, Alt+F4, a taskbar's "Close") while
// a sheet or an alert over that window is open. Qt drops that request: a window under a modal one
// takes no input, and the request counts as input. The person closing the main window means the
// application, so the window is closed as it is otherwise. The request comes as an X11 client
// message; on another platform this hears nothing.
#include <QAbstractNativeEventFilter>

#include <cstdint>

class QWidget;

class BlockedWindowClose final : public QAbstractNativeEventFilter {
public:
    explicit BlockedWindowClose(QWidget& window);
    ~BlockedWindowClose() override;
    BlockedWindowClose(const BlockedWindowClose&) = delete;
    BlockedWindowClose& operator=(const BlockedWindowClose&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool isBlocked() const;

    QWidget& window_;
    std::uint32_t protocolsAtom_ = 0;
    std::uint32_t deleteWindowAtom_ = 0;
};
