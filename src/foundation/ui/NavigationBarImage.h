#pragma once
// Every navigation bar of the application shows "top.png" stretched over its whole area,
// under its buttons and title. Installed once, on the main thread, when the screens are set up.
#include <QObject>

class NavigationBarImage final : public QObject {
    Q_OBJECT
public:
    // Starts painting the image on every navigation bar, present and future.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
