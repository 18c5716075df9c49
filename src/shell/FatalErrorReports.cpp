/*
 * Records fatal errors in two ways. A fatal signal writes "Signal: N" and a backtrace straight to
 * a file opened at install, then re-raises the signal with its default action. An uncaught
 * exception goes through the terminate handler, which saves a report through BWQuincyManager and
 * aborts. install collects the previous run's file, then empties it for reuse, before reopening it
 * for the handlers.
 */
#include "shell/FatalErrorReports.h"

#include "foundation/GlobalState.h"
#include "foundation/settings/BWQuincyManager.h"
#include "platform/Clock.h"

#include <QFile>
#include <QSysInfo>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The value is -1 until install opens the file, and while it stays -1 the signal handler writes
// nothing.
int signalFd = -1;

void writeText(const char* text)
{
    if (write(signalFd, text, std::strlen(text)) < 0)
        return; // nothing more can be done inside a signal handler
}

// Async-signal-safe: fixed texts, the number by hand, backtrace_symbols_fd writes directly.
void reportFatalSignal(int number)
{
    if (signalFd >= 0) {
        char digits[12];
        int length = 0;
        // Digits come out lowest first, and the loop runs at least once, so 0 yields "0". For
        // example, 23 gives '3' then '2', which are reversed into "Signal: 23\n" below.
        for (int value = number; length == 0 || value > 0; value /= 10)
            digits[length++] = char('0' + value % 10);
        char line[24] = "Signal: ";
        int at = 8;
        while (length > 0)
            line[at++] = digits[--length];
        line[at++] = '\n';
        line[at] = '\0';
        writeText(line);
        writeText("Stack: ");
        void* frames[128];
        const int count = backtrace(frames, 128);
        backtrace_symbols_fd(frames, count, signalFd);
    }
    // The default action is restored and the signal raised again, so the process ends as that
    // signal would end it, and this handler does not run twice.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

void reportUncaughtException()
{
    QString name = QStringLiteral("unknown");
    QString reason;
    // Only a std::exception gives a name and a reason. Any other thrown value, or a terminate
    // without an active exception, leaves "unknown" and an empty reason.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& exception) {
            name = QStringLiteral("std::exception");
            reason = QString::fromLocal8Bit(exception.what());
        } catch (...) {
        }
    }
    void* frames[128];
    const int count = backtrace(frames, 128);
    QStringList stack;
    // backtrace_symbols allocates the array read here, which is then freed. A null result leaves
    // the stack empty.
    if (char** symbols = backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            stack << QString::fromLocal8Bit(symbols[i]);
        std::free(symbols);
    }
    BWQuincyManager::sharedQuincyManager().saveCrashReportAndErrorInfo(FatalErrorReports::fatalErrorReport(
        QStringLiteral("Exception: %1\nReason: %2\nStack: %3\n").arg(name, reason, stack.join(QLatin1Char('\n')))));
    // The abort that follows is this report's, not a second one.
    std::signal(SIGABRT, SIG_DFL);
    // This abort goes to the default action set just above, not back into a handler.
    std::abort();
}

} // namespace

// Handlers for these seven signals are installed unless the signal is already ignored.
const int FatalErrorReports::fatalSignals[7] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE, SIGHUP};

QVariantMap FatalErrorReports::fatalErrorReport(const QString& text)
{
    const QString body =
        QStringLiteral("OS: %1, Device: %2, UserID: %3\nDate: %4\n%5\n")
            .arg(deviceSystemName() + QLatin1Char(' ') + deviceSystemVersion(), QSysInfo::currentCpuArchitecture(),
                 currentUserIdentString(), Clock::shared().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), text);
    return BWQuincyManager::reportWithSubjectBody(QStringLiteral("Unhandled exception"), body);
}

void FatalErrorReports::collectSignalReport(const QString& signalFile)
{
    // Never made here: the file is made owner-only when the handlers are installed.
    QFile file(signalFile);
    // ExistingOnly keeps the file from being created here, and ReadWrite allows the resize below,
    // which empties the file so its text is saved only once.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    const QByteArray text = file.readAll();
    file.resize(0);
    if (!text.isEmpty())
        BWQuincyManager::sharedQuincyManager().saveCrashReportAndErrorInfo(
            fatalErrorReport(QString::fromLocal8Bit(text)));
}

void FatalErrorReports::install(const QString& signalFile)
{
    collectSignalReport(signalFile);
    // The first backtrace loads the unwinder, which allocates: done here, not in a handler.
    void* warm[1];
    backtrace(warm, 1);
    // O_APPEND adds each crash after any text still in the file, and O_CLOEXEC keeps the
    // descriptor out of child processes. The 0600 mode applies only when the file is created.
    signalFd = ::open(QFile::encodeName(signalFile).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A call stack is the user's business: a file an older start left readable to others is
    // made owner-only as well.
    if (signalFd >= 0 && fchmod(signalFd, 0600) != 0)
        qWarning("ledgerwick: the fatal-signal file could not be made private");
    // Every uncaught exception reaches reportUncaughtException through std::terminate.
    std::set_terminate(reportUncaughtException);
    for (const int number : fatalSignals) {
        struct sigaction current { };
        // A signal already set to be ignored, such as SIGPIPE ignored before install, stays
        // ignored instead of becoming a reported crash.
        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action { };
        action.sa_handler = reportFatalSignal;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, nullptr);
    }
}
