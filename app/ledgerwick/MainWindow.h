#pragma once
// The application's main window. Empty for now: the shell puts its root screen in it.
#include <QMainWindow>

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // A phone layout gets a phone-sized window, a tablet layout a tablet-sized one.
    explicit MainWindow(bool phoneLayout, QWidget* parent = nullptr);

    // A later start asked for the application: bring the window to the front.
    void bringToFront();
};
