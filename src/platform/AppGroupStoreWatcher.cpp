#include "platform/AppGroupStoreWatcher.h"

#include "platform/PlatformLog.h"
#include "platform/PrivateDirectory.h"

#include <QFileInfo>

AppGroupStoreWatcher::AppGroupStoreWatcher(const QString& path, QObject* parent)
    : QObject(parent)
    , path_(path)
{
    burst_.setSingleShot(true);
    burst_.setInterval(0);
    connect(&burst_, &QTimer::timeout, this, [this] {
        watch(); // a replaced file is a new file to the system
        emit changed();
    });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &burst_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &burst_, qOverload<>(&QTimer::start));
    watch();
}

void AppGroupStoreWatcher::watch()
{
    const QString folder = QFileInfo(path_).absolutePath();
    // Made as the store makes it, so the first write of the other program is seen too.
    if (!watcher_.directories().contains(folder) && !(PrivateDirectory::make(folder) && watcher_.addPath(folder)))
        qCWarning(lwPlatform) << "shared store not watched:" << folder;
    if (QFileInfo::exists(path_) && !watcher_.files().contains(path_))
        watcher_.addPath(path_);
}
