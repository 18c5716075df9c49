#pragma once
// The application's end when it is asked for from outside its window, the same end as the close
// of its window: the window closes, the event loop returns, and main() closes the store's
// connections (`close`), so SQLite folds the write-ahead log back into the store; the folders'
// locks go with the process.
//  - SIGTERM or SIGINT: the handler does nothing but write the signal into a socket pair, which
//    the main loop reads; a second one ends the process by the signal at once.
//  - The connection to the display lost (the window killed through the window system, the X
//    server gone): Qt's X11 platform ends the process from within the event loop with exit(1),
//    so the loop never returns to main(). The same `close` then runs from the process's exit,
//    before anything made earlier than this object is destroyed, and the process ends there
//    with that status: the rest of the exit would take down objects other threads still use.
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;
class QWidget;

class ApplicationEnd final : public QObject {
public:
    // `close`: what ends a run of the application once its loop is over. Made once, in main(),
    // just before the loop.
    ApplicationEnd(QWidget& window, std::function<void()> close);
    ~ApplicationEnd() override;
    ApplicationEnd(const ApplicationEnd&) = delete;
    ApplicationEnd& operator=(const ApplicationEnd&) = delete;

    // Runs `close` the first time; main() calls it once the loop returned.
    void close();

private:
    static void onSignal(int number);
    static void onExit();
    void closeWindow();

    QWidget& window_;
    std::function<void()> close_;
    bool closed_ = false;
    std::unique_ptr<QSocketNotifier> signals_;
};
