/*
 * A key-value map kept in a file under the user's generic config location and shared with another
 * program. A separate lock file guards it: reads take a shared lock, while changes take an
 * exclusive one held across read, change and save. setValue and removeObjectForKey both go through
 * update, where an invalid QVariant means removal.
 */
#include "platform/AppGroupStore.h"

#include "platform/FileLock.h"
#include "platform/FileWriter.h"
#include "platform/PlatformLog.h"
#include "platform/PropertyListFile.h"

#include <QStandardPaths>

namespace {

std::optional<QVariantMap> load(const QString& path)
{
    std::optional<QVariantMap> all = PropertyListFile::load(path);
    if (!all)
        qCWarning(lwPlatform) << "shared store unreadable:" << path;
    return all;
}

} // namespace

QString AppGroupStore::sharedPath()
{
    // A fixed path per user, so every program using this store finds the same file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/ledgerwick-group/group.json");
}

AppGroupStore& AppGroupStore::shared()
{
    // One instance per process, made on first use.
    static AppGroupStore store(sharedPath());
    return store;
}

AppGroupStore::AppGroupStore(const QString& path)
    : path_(path)
    , lockPath_(path + QStringLiteral(".lock"))
{
}

std::optional<QVariantMap> AppGroupStore::values() const
{
    const FileLock lock(lockPath_, FileLock::Mode::shared);
    // A missing lock gives nullopt, the same as an unreadable file, so callers cannot tell the two
    // apart.
    if (!lock.locked())
        return std::nullopt;
    return load(path_);
}

bool AppGroupStore::setValue(const QString& key, const QVariant& value)
{
    // Capturing by reference is sound because update runs the change before it returns.
    return update([&](QVariantMap& all) {
        if (value.isValid())
            all.insert(key, value);
        else
            all.remove(key);
    });
}

bool AppGroupStore::removeObjectForKey(const QString& key)
{
    return setValue(key, QVariant());
}

bool AppGroupStore::update(const std::function<void(QVariantMap&)>& change)
{
    // The exclusive lock spans read through save, so writers using this lock cannot both read the
    // old map and lose a change.
    const FileLock lock(lockPath_, FileLock::Mode::exclusive);
    if (!lock.locked())
        return false;
    // Never overwrite a file we could not read: the other program's data would be lost.
    std::optional<QVariantMap> all = load(path_);
    if (!all)
        return false;
    change(*all);
    // False when locking, reading or saving fails; on a failed save the change has already been
    // applied to the in-memory map only.
    return PropertyListFile::save(path_, *all, FileWriter::standard());
}
