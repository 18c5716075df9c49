#include "store/sqlite/WalSidecars.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString sidecarOf(const QString& databasePath, const char* suffix)
{
    return databasePath + QLatin1String(suffix);
}

} // namespace

WalSidecars::WalSidecars(const QString& databasePath)
    : sidecars_{{{sidecarOf(databasePath, "-wal"), true, false}, {sidecarOf(databasePath, "-shm"), false, false}}}
{
    for (Sidecar& sidecar : sidecars_)
        sidecar.existed = QFileInfo::exists(sidecar.path);
}

void WalSidecars::removeCreated() const
{
    for (const Sidecar& sidecar : sidecars_) {
        const QFileInfo info(sidecar.path);
        // The index is rebuilt from the log by whoever opens the database next; a log is only
        // ours to remove while it is empty.
        if (!sidecar.existed && info.exists() && (!sidecar.holdsData || info.size() == 0))
            QFile::remove(sidecar.path);
    }
}
