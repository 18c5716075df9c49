#pragma once
// The application's main window; the shell puts its root screen in it. The first window of a
// layout is the layout's size, as far as the screen's free area allows, in its middle; after
// that the window comes back where and as large as the person left it (kept per layout in the
// settings when the window closes). Closing it ends the application, with a sheet open too.
#include "ledgerwick/BlockedWindowClose.h"

#include <QMainWindow>

class UserDefaults;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // A phone layout gets a phone-sized window, a tablet layout a tablet-sized one.
    MainWindow(bool phoneLayout, UserDefaults& settings, QWidget* parent = nullptr);

    // A later start asked for the application: bring the window to the front.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void placeFirstWindow(QSize wanted);

    UserDefaults& settings_;
    QString geometryKey_;
    BlockedWindowClose blockedClose_{*this};
};
