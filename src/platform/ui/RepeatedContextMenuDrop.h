#pragma once
// For a right click handed on from a popover that closed on it: the window the press went on to
// has asked its control for the context menu already, and Qt, finishing the press it gave the
// popover, asks that control once more. This drops the request that comes again before the event
// loop turns, so one click makes one request.
#include <QObject>

class RepeatedContextMenuDrop final : public QObject {
public:
    // Call once the press has gone on to its window.
    static void armForThisPress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    void disarm();
};
