#include "platform/PrivateDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

bool PrivateDirectory::make(const QString& path)
{
    // The missing folders, from the deepest up to the first one that exists.
    QStringList missing;
    for (QString folder = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath()) {
        missing.prepend(folder);
        if (QFileInfo(folder).isRoot())
            break;
    }
    for (const QString& folder : missing) {
        // Made with the mode at once, so the folder is never open to others in between; another
        // process may make the same folder meanwhile, which is as good.
        if (!QDir().mkdir(folder, ownerOnly) && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(path).isDir();
}

bool PrivateDirectory::makeOwn(const QString& path)
{
    // Only what others may do is taken away: a folder the owner made read-only stays so. (The
    // "User" bits tell what this process may do, which for root is everything; they are no mode.)
    return make(path) && QFile::setPermissions(path, QFileInfo(path).permissions() & ownerOnly);
}
