#pragma once
// The store shared by the application and the glancepad widget: top-level "loggedUserId" and
// "language", and the per-user fast operations and payments. Both programs may write at any
// time, so every operation re-reads the file and every change is a read-modify-write under a
// cross-process lock file; the file is replaced atomically and readable by its owner only.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class AppGroupStore {
public:
    // The store both programs use: "group.json" in the shared "ledgerwick-group" config folder.
    static AppGroupStore& shared();
    static QString sharedPath();

    explicit AppGroupStore(const QString& path);

    QVariant value(const QString& key) const;
    bool setValue(const QString& key, const QVariant& value);
    bool removeObjectForKey(const QString& key);
    // Runs `change` over the whole dictionary while holding the lock, then stores it.
    // False when the lock could not be taken or the file could not be read or written;
    // then nothing was changed.
    bool update(const std::function<void(QVariantMap&)>& change);

private:
    QString path_;
    QString lockPath_;
};
