#pragma once

#include <QString>

namespace server {

// What a checked copy of an SQLite project database holds.
struct SqliteCopy
{
    int schemaVersion = 0;
    qint64 projects = 0;
};

// Copies the SQLite project database `source` to `target` while other connections and processes
// go on reading and writing it: VACUUM INTO writes one snapshot of it (what was committed when
// the copy began, the write-ahead log's pages included) in a single read transaction, which in
// WAL mode keeps no writer waiting and, unlike the page-by-page backup interface, never starts
// over when a writer commits meanwhile; the copy is compact, in rollback-journal mode, a file
// that stands alone. It is written to a temporary file beside `target`, checked (integrity_check,
// the project schema) and synced, then renamed into place, so that `target` is either left as it
// was or holds the whole copy. Raises error 5 when the source is missing or no project database,
// and when `target` exists unless `replace`; a storage error when the copy fails or fails its
// check.
SqliteCopy backUpSqliteDatabase(const QString &source, const QString &target, bool replace);

// Puts the copy `backup` in place of the SQLite project database `path`, which no program may
// have open (a server writing on into the replaced file would lose its writes): the backup is
// copied to a temporary file beside `path` and checked as a backup is, the replaced database is
// kept whole as path + ".before-restore" (its log written back into it), and the copy is renamed
// over `path`. A missing `path` is simply given the copy. Raises error 5, changing nothing, when
// the backup is no project database or holds a newer schema, when the ".before-restore" file of
// an earlier restore is still there, and when another process has the database open in WAL mode
// (it holds the lock every open connection holds on the shared-memory file).
SqliteCopy restoreSqliteDatabase(const QString &backup, const QString &path);

// Where the copy of an SQLite database of schema `version` is kept before it is migrated.
QString beforeMigrationCopy(const QString &path, int version);

} // namespace server
