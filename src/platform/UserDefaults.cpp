/*
 * Keeps one settings dictionary in memory behind a recursive mutex and writes the whole dictionary
 * back to its file after every change. The shared instance is made once, from whatever path
 * standardPath gives on first use, so setStandardPath only affects it if called before standard().
 * The mutex is recursive because update calls setValue while already holding it.
 */
#include "platform/UserDefaults.h"

#include "platform/FileWriter.h"
#include "platform/PlatformLog.h"
#include "platform/PropertyListFile.h"

#include <QStandardPaths>

namespace {

std::mutex pathMutex;
QString overriddenPath;

} // namespace

QString UserDefaults::standardPath()
{
    std::lock_guard<std::mutex> hold(pathMutex);
    if (!overriddenPath.isEmpty())
        return overriddenPath;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/defaults.json");
}

void UserDefaults::setStandardPath(const QString& path)
{
    std::lock_guard<std::mutex> hold(pathMutex);
    overriddenPath = path;
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults(standardPath());
    return defaults;
}

UserDefaults::UserDefaults(const QString& path, FileWriter* writer)
    : path_(path)
    , writer_(writer ? *writer : FileWriter::standard())
{
    reload();
}

void UserDefaults::reload()
{
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    const auto loaded = PropertyListFile::load(path_);
    if (!loaded)
        qCWarning(lwPlatform) << "user defaults unreadable, starting empty:" << path_;
    // An unreadable file is logged and replaced by an empty store; the file itself stays until the
    // next write overwrites it.
    values_ = loaded.value_or(QVariantMap{});
}

QVariant UserDefaults::value(const QString& key) const
{
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return values_.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const
{
    return value(key).toString();
}

bool UserDefaults::boolForKey(const QString& key) const
{
    return value(key).toBool();
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    return value(key).toLongLong();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    return value(key).toMap();
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return values_.contains(key);
}

bool UserDefaults::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // An invalid QVariant removes the key, which is how removeObjectForKey works.
    if (value.isValid())
        values_.insert(key, value);
    else
        values_.remove(key);
    // The in-memory change stays even when writing fails; a false result only reports the failed
    // write.
    return persistLocked();
}

bool UserDefaults::removeObjectForKey(const QString& key)
{
    return setValue(key, QVariant());
}

QVariant UserDefaults::update(const QString& key, const std::function<QVariant(const QVariant&)>& change)
{
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    const QVariant result = change(values_.value(key));
    // The write result is not passed on; the caller gets the value now held in memory.
    setValue(key, result);
    return result;
}

bool UserDefaults::synchronize()
{
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return persistLocked();
}

bool UserDefaults::persistLocked()
{
    const bool written = PropertyListFile::save(path_, values_, writer_);
    if (!written)
        qCWarning(lwPlatform) << "user defaults could not be written:" << path_;
    return written;
}
