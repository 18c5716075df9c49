#include "platform/AppGroupStore.h"

#include "platform/FileWriter.h"
#include "platform/PropertyListFile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace {

constexpr int lockWaitMs = 10000;
constexpr int staleLockMs = 30000;

class HeldLock {
public:
    explicit HeldLock(const QString& path)
        : file_(path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        file_.setStaleLockTime(staleLockMs);
        locked_ = file_.tryLock(lockWaitMs);
        if (!locked_)
            qWarning() << "shared store busy, lock not taken:" << path;
    }
    bool locked() const { return locked_; }

private:
    QLockFile file_;
    bool locked_ = false;
};

} // namespace

QString AppGroupStore::sharedPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/ledgerwick-group/group.json");
}

AppGroupStore& AppGroupStore::shared()
{
    static AppGroupStore store(sharedPath());
    return store;
}

AppGroupStore::AppGroupStore(const QString& path)
    : path_(path)
    , lockPath_(path + QStringLiteral(".lock"))
{
}

QVariant AppGroupStore::value(const QString& key) const
{
    HeldLock lock(lockPath_);
    if (!lock.locked())
        return {};
    return PropertyListFile::load(path_).value_or(QVariantMap{}).value(key);
}

bool AppGroupStore::setValue(const QString& key, const QVariant& value)
{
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
    HeldLock lock(lockPath_);
    if (!lock.locked())
        return false;
    auto all = PropertyListFile::load(path_);
    if (!all) {
        // Never overwrite a file we could not read: the other program's data would be lost.
        qWarning() << "shared store unreadable, left untouched:" << path_;
        return false;
    }
    change(*all);
    return PropertyListFile::save(path_, *all, FileWriter::standard());
}
