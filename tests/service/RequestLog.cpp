// The in-memory request log.
#include "service/RequestLog.h"

void RequestLog::append(const LoggedRequest& request) {
    std::lock_guard lock(mutex_);
    entries_.append(request);
}

QList<LoggedRequest> RequestLog::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

QList<LoggedRequest> RequestLog::entries(const QString& method) const {
    std::lock_guard lock(mutex_);
    QList<LoggedRequest> found;
    for (const LoggedRequest& entry : entries_) {
        if (entry.method == method)
            found.append(entry);
    }
    return found;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}
