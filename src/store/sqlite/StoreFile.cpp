#include "store/sqlite/StoreFile.h"

#include "platform/PrivateDirectory.h"
#include "store/sqlite/SchemaMigrator.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/sqlite/StoreIdentity.h"
#include "store/sqlite/StoreSchema.h"
#include "store/sqlite/StoreTry.h"
#include "store/sqlite/WalSidecars.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char sqliteMagic[] = "SQLite format 3"; // and its terminating zero: 16 bytes

StoreError notADatabase(const QString& filePath)
{
    return StoreError{StoreError::notADatabase, QStringLiteral("%1 is not a database").arg(filePath)};
}

// Writable by this process, and meant to be: a privileged process may write past a mode without
// any write permission, but whoever set that mode wanted the file left alone.
bool writable(const QFileInfo& info)
{
    return info.isWritable() && (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

} // namespace

QString StoreFile::path(const QString& directory)
{
    return QDir(directory).filePath(QLatin1String(fileName));
}

StoreStatus StoreFile::checkWritable(const QString& filePath)
{
    const QFileInfo file(filePath);
    // The journal and shared-memory files of WAL are created beside the store.
    if (!writable(QFileInfo(file.absolutePath())))
        return StoreError{StoreError::readOnly,
                          QStringLiteral("%1 cannot be written: its folder is read-only").arg(filePath)};
    if (file.exists() && !writable(file))
        return StoreError{StoreError::readOnly,
                          QStringLiteral("%1 cannot be written: the file is read-only").arg(filePath)};
    return {};
}

StoreStatus StoreFile::createIfAbsent(const QString& filePath)
{
    if (QFileInfo::exists(filePath))
        return {};
    // Created here, owner-only, before SQLite sees it; SQLite gives its WAL and shared-memory
    // files the same mode.
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        return StoreError{StoreError::fileAccess, QStringLiteral("cannot create %1").arg(filePath)};
    if (fd >= 0)
        ::close(fd);
    return {};
}

StoreStatus StoreFile::inspect(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return StoreError{StoreError::fileAccess, QStringLiteral("cannot read %1").arg(filePath)};
    if (file.size() == 0)
        return {}; // a new, empty store
    if (file.read(sizeof sqliteMagic) != QByteArray(sqliteMagic, sizeof sqliteMagic))
        return notADatabase(filePath);
    file.close();

    // A database in WAL mode gets a log and an index beside it even from a reader. A file we
    // refuse is left as we found it; a store we take keeps them, as another connection may
    // already be using them.
    const WalSidecars sidecars(filePath);
    const StoreStatus verdict = inspectContents(filePath);
    if (!verdict)
        sidecars.removeCreated();
    return verdict;
}

StoreStatus StoreFile::inspectContents(const QString& filePath)
{
    // Read-only, so that nothing is written to a file we may refuse.
    auto reader = SqliteConnection::open(filePath, SqliteConnection::Mode::ReadOnly);
    if (!reader)
        return reader.error();
    // Every check reads one state of the file, though another start may be migrating it.
    LW_TRY_ASSIGN(look, SqliteTransaction::read(*reader.value()));
    auto check = reader.value()->scalarText(QStringLiteral("PRAGMA quick_check"));
    if (!check)
        return check.error().code == StoreError::notADatabase ? notADatabase(filePath) : check.error();
    if (check.value() != QLatin1String("ok"))
        return StoreError{StoreError::corrupt, QStringLiteral("%1 failed its check: %2").arg(filePath, check.value())};
    LW_TRY(StoreIdentity::recognise(*reader.value(), filePath));
    auto version = SchemaMigrator::version(*reader.value());
    if (!version)
        return version.error();
    if (version.value() > StoreSchema::currentVersion())
        return StoreError{
            StoreError::newerSchema,
            QStringLiteral("%1 was written by a newer version (schema %2)").arg(filePath).arg(version.value())};
    return {};
}

StoreResult<std::unique_ptr<SqliteConnection>> StoreFile::open(const QString& directory)
{
    const QString filePath = path(directory);
    if (!PrivateDirectory::make(QFileInfo(filePath).absolutePath()))
        return StoreError{StoreError::fileAccess, QStringLiteral("cannot create the folder of %1").arg(filePath)};
    LW_TRY(checkWritable(filePath));
    LW_TRY(createIfAbsent(filePath));
    LW_TRY(inspect(filePath));
    auto connection = SqliteConnection::open(filePath, SqliteConnection::Mode::ReadWrite);
    if (!connection)
        return connection;
    if (auto configured = connection.value()->configure(); !configured)
        return configured.error();
    LW_TRY(StoreIdentity::mark(*connection.value()));
    if (auto migrated = SchemaMigrator::migrate(*connection.value(), StoreSchema::steps()); !migrated)
        return migrated.error();
    return connection;
}

StoreResult<std::unique_ptr<SqliteConnection>> StoreFile::connect(const QString& directory)
{
    const QString filePath = path(directory);
    if (!QFileInfo::exists(filePath))
        return StoreError{StoreError::fileAccess, QStringLiteral("%1 has not been opened yet").arg(filePath)};
    LW_TRY(checkWritable(filePath));
    auto connection = SqliteConnection::open(filePath, SqliteConnection::Mode::ReadWrite);
    if (!connection)
        return connection;
    // The owner and the version are checked before the pragmas, which would already write to the file.
    LW_TRY(StoreIdentity::recognise(*connection.value(), filePath));
    auto version = SchemaMigrator::version(*connection.value());
    if (!version)
        return version.error();
    if (version.value() != StoreSchema::currentVersion())
        return StoreError{StoreError::schemaMismatch,
                          QStringLiteral("%1 has schema %2, expected %3")
                              .arg(filePath)
                              .arg(version.value())
                              .arg(StoreSchema::currentVersion())};
    if (auto configured = connection.value()->configure(); !configured)
        return configured.error();
    return connection;
}
