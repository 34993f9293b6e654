/*
 * Declares how the server's storage calls are answered on PostgreSQL. The object has no fields of
 * its own: the methods are const, and those that touch the database get their connection from the
 * caller. ProjectStore calls it inside a transaction to lock a project's row, then its name,
 * before writing the record and the field rows.
 */
#pragma once

#include "storage.h"

namespace server {

// Storage on a PostgreSQL database (storage.h): the field rows through postgresrows.h and a
// project's update through libpq with binary values (libpqstatement.h), the rest through QtSql.
class PostgresStorage final : public Storage
{
public:
    QString connectOptions(const DatabaseSettings &settings) const override;
    QString driverMissing() const override;
    void beforeOpening() const override {}
    void configure(const QSqlDatabase &connection, const DatabaseSettings &settings) const override;
    void *nativeHandle(const QSqlDatabase &connection) const override;
    // Writers do not queue for one another here; the row, table and name locks below keep
    // conflicting writes apart.
    bool writersTakeTurns() const override { return false; }

    QString schemaStatement(QString statement) const override;
    QString foreignKeysQuery() const override;
    void restartGeneratedKeys(const QSqlDatabase &connection) const override;

    QString beginTransaction(bool write) const override;
    // Text that ProjectStore::save appends to a finished SELECT, so it has to be valid at the end
    // of one.
    QString lockedForUpdate() const override;
    void lockTable(const QSqlDatabase &connection, const QString &table) const override;
    void lockProjectName(const QSqlDatabase &connection, const QString &name) const override;

    QList<ProjectRecord> projects(const QSqlDatabase &connection, qint32 id) const override;
    qint32 insertProject(const QSqlDatabase &connection, const ProjectRecord &project) const override;
    void updateProject(const QSqlDatabase &connection, const ProjectRecord &project) const override;
    // Empty when no project holds the name.
    std::optional<qint32> projectNamed(const QSqlDatabase &connection, const QString &name) const override;
    QStringList fieldRows(const QSqlDatabase &connection, qint32 projectId) const override;
    void replaceFieldRows(const QSqlDatabase &connection, qint32 projectId,
                          const QStringList &rowTexts) const override;

    std::optional<FoundSession> findSession(const QSqlDatabase &connection, QByteArrayView tokenHash,
                                            const QByteArray &cutoff) const override;
};

} // namespace server
