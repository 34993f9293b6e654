/*
 * Declares the SQLite side of the storage interface as a class without fields, so one object can
 * serve many connections, each passed in by the caller. Locking hooks are empty because a write
 * transaction already holds the lock on the whole database from its start.
 */
#pragma once

#include "storage.h"

namespace server {

// Storage on an SQLite file (storage.h): projects and field rows through sqliteprojects.h and
// sqliterows.h, the session lookup kept prepared through SQLite's own interface.
class SqliteStorage final : public Storage
{
public:
    QString connectOptions(const DatabaseSettings &settings) const override;
    QString driverMissing() const override;
    void beforeOpening() const override;
    void configure(const QSqlDatabase &connection, const DatabaseSettings &settings) const override;
    // The sqlite3 pointer travels as void * and is cast back to that same type in sqliteHandleOf,
    // so the two must change together.
    void *nativeHandle(const QSqlDatabase &connection) const override;
    bool writersTakeTurns() const override { return true; }

    QString schemaStatement(QString statement) const override;
    QString foreignKeysQuery() const override;
    // The AUTOINCREMENT counter also follows keys inserted explicitly, so nothing is left to
    // restart.
    void restartGeneratedKeys(const QSqlDatabase &) const override {}

    QString beginTransaction(bool write) const override;
    // Empty, so a SELECT that ends with this clause is left unchanged.
    QString lockedForUpdate() const override { return {}; }
    void lockTable(const QSqlDatabase &, const QString &) const override {}
    void lockProjectName(const QSqlDatabase &, const QString &) const override {}

    QList<ProjectRecord> projects(const QSqlDatabase &connection, qint32 id) const override;
    qint32 insertProject(const QSqlDatabase &connection, const ProjectRecord &project) const override;
    void updateProject(const QSqlDatabase &connection, const ProjectRecord &project) const override;
    std::optional<qint32> projectNamed(const QSqlDatabase &connection, const QString &name) const override;
    QStringList fieldRows(const QSqlDatabase &connection, qint32 projectId) const override;
    void replaceFieldRows(const QSqlDatabase &connection, qint32 projectId,
                          const QStringList &rowTexts) const override;

    std::optional<FoundSession> findSession(const QSqlDatabase &connection, QByteArrayView tokenHash,
                                            const QByteArray &cutoff) const override;
};

} // namespace server
