#include "sqlitebackup.h"

#include "database.h"
#include "fileplacement.h"
#include "sqlitefile.h"
#include "sqlstatement.h"
#include "transaction.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <filesystem>
#include <system_error>

namespace server {

namespace {

// The byte of the shared-memory file ("-shm") on which every connection that has an SQLite
// database open in WAL mode holds a read lock for as long as it is open.
constexpr off_t openConnectionsLock = 128;

bool openInAnotherProcess(const QString &path)
{
    QFile sharedMemory(path + QStringLiteral("-shm"));
    if (!sharedMemory.open(QIODevice::ReadOnly))
        return false;
    struct flock probe
    {
    };
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = openConnectionsLock;
    probe.l_len = 1;
    return fcntl(sharedMemory.handle(), F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Reads the copy at `path` through: the project schema, every page (integrity_check) and the
// projects. Messages name the copy as `shown`.
SqliteCopy checkedCopy(const QString &path, const QString &shown)
{
    const auto copy = Database::connect(readOnlyFile(path));
    const Transaction transaction(*copy, Transaction::Mode::Read);
    SqliteCopy found{projectFileVersion(transaction, shown), 0};
    const QString integrity =
        Statement(transaction.connection(), QStringLiteral("PRAGMA integrity_check"), Effect::Reads)
            .scalar()
            .toString();
    if (integrity != u"ok")
        raiseStorageError(
            QStringLiteral("The copy \"%1\" fails its integrity check: %2").arg(shown, integrity.left(200)));
    found.projects =
        Statement(transaction.connection(), QStringLiteral("SELECT COUNT(*) FROM projects"), Effect::Reads)
            .scalar()
            .toLongLong();
    return found;
}

// Keeps the database `path` as `kept` exactly as it is, its write-ahead log beside it, without
// reading it (a damaged database is kept as well): a second name for the file, or a copy where
// the file system has none.
void keepReplaced(const QString &path, const QString &kept)
{
    std::error_code failed;
    std::filesystem::create_hard_link(fileSystemPath(path), fileSystemPath(kept), failed);
    if (failed)
        std::filesystem::copy_file(fileSystemPath(path), fileSystemPath(kept), failed);
    const QString log = path + QStringLiteral("-wal");
    if (!failed && QFileInfo::exists(log))
        std::filesystem::rename(fileSystemPath(log), fileSystemPath(kept + QStringLiteral("-wal")), failed);
    if (failed)
        raiseStorageError(QStringLiteral("The database \"%1\" cannot be kept as \"%2\": %3")
                              .arg(path, kept, QString::fromStdString(failed.message())));
}

} // namespace

SqliteCopy backUpSqliteDatabase(const QString &source, const QString &target, bool replace)
{
    if (!QFileInfo(source).isFile())
        refuseDatabaseFile(QStringLiteral("there is no database file \"%1\"").arg(source));
    if (!replace && QFileInfo::exists(target))
        refuseDatabaseFile(QStringLiteral("\"%1\" exists already").arg(target));
    PartialFile partial(target);
    {
        const auto database = Database::connect(readOnlyFile(source));
        {
            const Transaction file(*database, Transaction::Mode::Read);
            projectFileVersion(file, source);
        }
        // VACUUM runs outside a transaction; INTO takes an empty file.
        Statement(database->connection(), QStringLiteral("VACUUM INTO ?"), Effect::Reads)
            .exec({partial.fileName()});
    }
    const SqliteCopy copy = checkedCopy(partial.fileName(), target);
    partial.moveIntoPlace(replace);
    return copy;
}

SqliteCopy restoreSqliteDatabase(const QString &backup, const QString &path)
{
    if (!QFileInfo(backup).isFile())
        refuseDatabaseFile(QStringLiteral("there is no backup file \"%1\"").arg(backup));
    const QString kept = path + QStringLiteral(".before-restore");
    const bool replacing = QFileInfo::exists(path);
    if (replacing && QFileInfo::exists(kept))
        refuseDatabaseFile(
            QStringLiteral("\"%1\" is kept from an earlier restore; move it away first").arg(kept));
    if (replacing && openInAnotherProcess(path))
        refuseDatabaseFile(QStringLiteral("the database \"%1\" is open in another program, such as a running "
                                          "pdm-server; stop it first")
                               .arg(path));
    PartialFile partial(path);
    std::error_code failed;
    std::filesystem::copy_file(fileSystemPath(backup), fileSystemPath(partial.fileName()),
                               std::filesystem::copy_options::overwrite_existing, failed);
    if (failed)
        raiseStorageError(QStringLiteral("The backup \"%1\" cannot be copied: %2")
                              .arg(backup, QString::fromStdString(failed.message())));
    const SqliteCopy copy = checkedCopy(partial.fileName(), backup);
    if (replacing)
        keepReplaced(path, kept);
    partial.moveIntoPlace(true);
    // The shared memory of the replaced file's log would be taken for the new file's.
    QFile::remove(path + QStringLiteral("-shm"));
    return copy;
}

QString beforeMigrationCopy(const QString &path, int version)
{
    return QStringLiteral("%1.before-v%2").arg(path).arg(version);
}

} // namespace server
