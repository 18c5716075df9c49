// The in-memory request log.
#include "service/RequestLog.h"

void RequestLog::append(const LoggedRequest& request)
{
    std::lock_guard lock(mutex_);
    // Entries are kept in arrival order and never deduplicated.
    entries_.append(request);
}

QList<LoggedRequest> RequestLog::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

// The method name must match exactly, including case.
QList<LoggedRequest> RequestLog::entries(const QString& method) const
{
    return matching([&method](const LoggedRequest& entry) { return entry.method == method; });
}

QList<LoggedRequest> RequestLog::refusals() const
{
    // An empty refusal marks a request that was taken.
    return matching([](const LoggedRequest& entry) { return !entry.refusal.isEmpty(); });
}

QString RequestLog::refusalReport() const
{
    QString report;
    for (const LoggedRequest& entry : refusals())
        report += entry.method + QStringLiteral(": ") + entry.refusal + QLatin1Char('\n');
    return report;
}

QList<LoggedRequest> RequestLog::matching(const std::function<bool(const LoggedRequest&)>& wanted) const
{
    // The lock is held while the predicate runs, so a predicate must not call back into this log.
    std::lock_guard lock(mutex_);
    QList<LoggedRequest> found;
    for (const LoggedRequest& entry : entries_) {
        if (wanted(entry))
            found.append(entry);
    }
    return found;
}

void RequestLog::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}
