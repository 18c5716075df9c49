#pragma once
// The standard user defaults: the application's own settings and state ("Settings",
// "last_client_id", the per-user dictionaries, ...). Values live in memory and every change is
// written to disk at once, atomically, so a crash never leaves a half-written file. Safe to use
// from any thread; `update` is the read-modify-write that must not interleave with another.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>

class FileWriter;

class UserDefaults {
public:
    static UserDefaults& standard();
    // The file of the standard defaults: "defaults.json" in the application's config location,
    // or the given path (tests and a redirected config location). Takes effect on next load.
    static QString standardPath();
    static void setStandardPath(const QString& path);

    explicit UserDefaults(const QString& path, FileWriter* writer = nullptr);

    const QString& path() const { return path_; }

    QVariant value(const QString& key) const;
    QString stringForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    bool contains(const QString& key) const;

    bool setValue(const QString& key, const QVariant& value);
    bool removeObjectForKey(const QString& key);
    // Applies `change` to the value under the key while no other thread can touch it, and
    // stores the result (an invalid QVariant removes the key). Returns the stored value.
    QVariant update(const QString& key, const std::function<QVariant(const QVariant&)>& change);

    // Writes the whole store again; false when the file could not be written.
    bool synchronize();
    // Forgets the in-memory values and reads the file again (another start of the program).
    void reload();

private:
    bool persistLocked();

    QString path_;
    FileWriter& writer_;
    mutable std::recursive_mutex mutex_;
    QVariantMap values_;
};
