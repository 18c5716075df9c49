#pragma once
// The application's main window. Empty for now: the shell puts its root screen in it.
#include <QMainWindow>

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // A later start asked for the application: bring the window to the front.
    void bringToFront();
};
