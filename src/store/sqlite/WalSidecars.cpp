#include "store/sqlite/WalSidecars.h"

#include "store/sqlite/SqliteConnection.h"

#include <QFileInfo>

WalSidecars::WalSidecars(const QString& databasePath)
    : databasePath_(databasePath)
    , existedBefore_(anyExists())
{
}

bool WalSidecars::anyExists() const
{
    return QFileInfo::exists(databasePath_ + QLatin1String("-wal")) ||
        QFileInfo::exists(databasePath_ + QLatin1String("-shm"));
}

void WalSidecars::removeCreated() const
{
    if (existedBefore_ || !anyExists())
        return;
    // A read opens the log; closing then takes SQLite's exclusive lock if no one else holds the
    // file, and only under it are the log and index removed. Should the read fail, both stay.
    if (auto closer = SqliteConnection::open(databasePath_, SqliteConnection::Mode::ReadWrite))
        static_cast<void>(closer.value()->scalarInteger(QStringLiteral("SELECT count(*) FROM sqlite_master")));
}
