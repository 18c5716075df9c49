#pragma once
// The store shared by the application and the glancepad widget: top-level "loggedUserId" and
// "language", and the per-user fast operations and payments. Both programs may write at any
// time, so every operation re-reads the file: a read under a shared lock and every change a
// read-modify-write under the exclusive one (a lock file beside the store); the file is
// replaced atomically and readable by its owner only. A store that cannot be read is reported
// as such, never taken for an empty one.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class AppGroupStore {
public:
    // The store both programs use: "group.json" in the shared "ledgerwick-group" config folder.
    static AppGroupStore& shared();
    static QString sharedPath();

    explicit AppGroupStore(const QString& path);

    // The whole dictionary (empty while the file does not exist yet); nothing when the lock
    // could not be taken or the file could not be read.
    std::optional<QVariantMap> values() const;
    bool setValue(const QString& key, const QVariant& value);
    bool removeObjectForKey(const QString& key);
    // Runs `change` over the whole dictionary while holding the lock, then stores it. `change`
    // must not use the store itself: it would wait for its own lock.
    // False when the lock could not be taken or the file could not be read or written;
    // then nothing was changed.
    bool update(const std::function<void(QVariantMap&)>& change);

private:
    QString path_;
    QString lockPath_;
};
