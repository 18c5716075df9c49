/*
 * Opens the lock file (created 0600 along with its folder) and takes a flock on that descriptor,
 * keeping it open only while the lock is held. A failure with any other cause than another holder
 * is kept in failure_ and logged.
 */
#include "platform/FileLock.h"

#include "platform/PlatformLog.h"
#include "platform/PrivateDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A wait cut short by a signal is retried, so a signal never counts as a failure to lock.
int lockInterruptible(int descriptor, int operation)
{
    int result = 0;
    do {
        result = ::flock(descriptor, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

FileLock::FileLock(const QString& path, Mode mode, Wait wait)
{
    PrivateDirectory::make(QFileInfo(path).absolutePath());
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        failure_ = qt_error_string(errno);
        qCWarning(lwPlatform) << "lock file not opened:" << path << failure_;
        return;
    }
    const int operation = (mode == Mode::shared ? LOCK_SH : LOCK_EX) | (wait == Wait::never ? LOCK_NB : 0);
    if (lockInterruptible(descriptor, operation) != 0) {
        if (errno != EWOULDBLOCK) { // another holder is no failure
            failure_ = qt_error_string(errno);
            qCWarning(lwPlatform) << "lock not taken:" << path << failure_;
        }
        ::close(descriptor);
        return;
    }
    // Stored only on success, so locked() is false after any early return.
    descriptor_ = descriptor;
}

FileLock::~FileLock()
{
    // Closing the last descriptor of the open file releases the lock.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}
