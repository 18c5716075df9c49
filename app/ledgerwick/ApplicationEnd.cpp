#include "ledgerwick/ApplicationEnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int endSignals[] = {SIGTERM, SIGINT};
// Exit's status when the display's connection broke: Qt's own.
constexpr int displayLostStatus = 1;

// The signal handler's end of the socket pair, and the end the loop reads.
int signalWriter = -1;
int signalReader = -1;
ApplicationEnd* running = nullptr;

} // namespace

ApplicationEnd::ApplicationEnd(QWidget& window, std::function<void()> close)
    : window_(window)
    , close_(std::move(close))
{
    Q_ASSERT(!running);
    running = this;
    static const bool exitHooked = std::atexit(&ApplicationEnd::onExit) == 0;
    if (!exitHooked)
        qWarning("ledgerwick: a lost display would end the program without closing its store");

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        qWarning("ledgerwick: SIGTERM would end the program without closing its store");
        return;
    }
    signalWriter = pair[0];
    signalReader = pair[1];
    signals_ = std::make_unique<QSocketNotifier>(signalReader, QSocketNotifier::Read);
    connect(signals_.get(), &QSocketNotifier::activated, this, &ApplicationEnd::closeWindow);
    for (const int number : endSignals) {
        struct sigaction action { };
        action.sa_handler = &ApplicationEnd::onSignal;
        sigemptyset(&action.sa_mask);
        // A second signal while the first one's end is under way ends the process by it.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(number, &action, nullptr);
    }
}

ApplicationEnd::~ApplicationEnd()
{
    for (const int number : endSignals)
        std::signal(number, SIG_DFL);
    signals_.reset();
    for (int* end : {&signalWriter, &signalReader}) {
        if (*end >= 0)
            ::close(*end);
        *end = -1;
    }
    running = nullptr;
}

void ApplicationEnd::close()
{
    if (std::exchange(closed_, true))
        return;
    close_();
}

void ApplicationEnd::onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalWriter, &byte, 1);
    errno = saved;
}

void ApplicationEnd::onExit()
{
    // Only an exit from within the loop finds the end not yet run.
    if (!running || running->closed_)
        return;
    running->close();
    ::_exit(displayLostStatus);
}

void ApplicationEnd::closeWindow()
{
    char drained[16];
    while (::read(signalReader, drained, sizeof drained) > 0) { }
    qInfo("ledgerwick: asked to end; closing the window");
    window_.close();
    // The window's close ends the application unless another top-level window is still shown.
    QCoreApplication::quit();
}
