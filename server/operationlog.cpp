/*
 * Appends entries to the operation_log table and reads them back in the order of their ids.
 */
#include "operationlog.h"

#include "sqlstatement.h"
#include "writerqueue.h"

namespace server {

OperationLog::OperationLog(std::shared_ptr<Database> database) : m_database(std::move(database)) {}

void OperationLog::write(const SessionUser &user, const QString &functionCode, qint32 kind) const
{
    // The turn is held to the end of the method, so the INSERT runs within it.
    const WriteTurn turn(*m_database);
    // The values are bound by position and must follow the order of the column list.
    Statement(
        m_database->connection(),
        QStringLiteral("INSERT INTO operation_log (user_id, user_name, machine, logged, function_code, kind) "
                       "VALUES (?, ?, ?, ?, ?, ?)"))
        .exec({user.userId, user.userName, user.machine, SessionStore::timestamp(), functionCode, kind});
}

QList<LogEntry> OperationLog::list() const
{
    Statement query(m_database->connection(),
                    QStringLiteral("SELECT logged, user_name, machine, function_code, kind "
                                   "FROM operation_log ORDER BY id"),
                    Effect::Reads);
    query.exec();
    QList<LogEntry> entries;
    // The column numbers follow the SELECT list, and the braces fill LogEntry in its declared
    // order, so all three must change together.
    while (query.next())
        entries.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), query.value(4).toInt()});
    return entries;
}

} // namespace server
