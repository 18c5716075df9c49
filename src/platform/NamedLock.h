#pragma once
// Named exclusive sections ("PRJ_mutexLockChangeList", ...): one recursive mutex per name from a
// process-wide registry, so every class that names a section shares the same mutex. Take these
// before opening a write transaction, never the other way round.
#include <QString>

#include <mutex>

class NamedLock {
public:
    static std::recursive_mutex& mutex(const QString& name);

    // Holds the named section for the lifetime of the guard.
    class Guard {
    public:
        explicit Guard(const QString& name);

    private:
        std::lock_guard<std::recursive_mutex> lock_;
    };
};
