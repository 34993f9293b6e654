/*
 * Keeps each held lock as a row of function_locks, unique by function code, function id and object
 * key, and tied to a session by its token hash. The key comes from objectKey(), since take()
 * compares the text as given. take() clears away ended sessions, tries to insert and, when the key
 * is occupied, reads who holds it; the id it answers is what release() expects back. Changes run
 * in a write transaction or under a WriteTurn, while list() just reads.
 */
#include "functionlocks.h"

#include "arguments.h"
#include "sessionprocess.h"
#include "sqlstatement.h"
#include "transaction.h"
#include "writerqueue.h"

#include "automation/conversions.h"

#include <QSysInfo>

namespace server {

FunctionLocks::FunctionLocks(std::shared_ptr<Database> database, const SessionStore &sessions)
    : m_database(std::move(database)), m_sessions(sessions)
{}

// The prefixes keep the kinds apart: the number 5 becomes "n:5" and the text "5" becomes "s:5",
// while the text "null" becomes "s:null" and so differs from the Null value.
QString FunctionLocks::objectKey(const automation::Variant &lockedObject, const QString &source)
{
    using Type = automation::Variant::Type;
    switch (lockedObject.type()) {
    case Type::Empty:
        return {};
    case Type::Null:
        return QStringLiteral("null");
    case Type::Boolean:
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
        // Going through Double makes a Long 3 and a Double 3.0 the same key, "n:3"; 17 significant
        // digits keep two different doubles from sharing one.
        return QStringLiteral("n:") + QString::number(automation::CDbl(lockedObject), 'g', 17);
    case Type::Date:
        return QStringLiteral("d:") + lockedObject.date().toString(Qt::ISODateWithMs);
    case Type::String:
        checkStoredText(lockedObject.string(), QStringLiteral("The locked object"), source);
        return QStringLiteral("s:") + lockedObject.string();
    case Type::Object:
        break;
    }
    // Reached for objects, which have no value to compare by.
    raiseWrongArgument(
        source,
        QStringLiteral("The locked object must be a plain value, not %1").arg(lockedObject.typeName()));
}

qint32 FunctionLocks::take(const SessionUser &session, qint32 functionCode, const QString &functionId,
                           const QString &objectKey, const QString &machine) const
{
    Transaction transaction(*m_database, Transaction::Mode::Write);
    const QSqlDatabase &connection = transaction.connection();
    // Sessions that are over go first, as their locks would otherwise still occupy the key and
    // refuse this caller.
    m_sessions.endIdleSessions(connection);
    SessionStore::endSessionsOfEndedProcesses(connection);
    // The unique key decides between sessions taking the same lock at once: the later insert waits
    // for the earlier one's transaction and then does nothing.
    const QVariant taken =
        Statement(connection,
                  QStringLiteral("INSERT INTO function_locks (session_hash, function_code, function_id, "
                                 "locked_object, machine, taken) VALUES (?, ?, ?, ?, ?, ?) "
                                 "ON CONFLICT (function_code, function_id, locked_object) DO NOTHING "
                                 "RETURNING id"))
            .scalar(
                {session.tokenHash, functionCode, functionId, objectKey, machine, SessionStore::timestamp()});
    // RETURNING answers a row just when the insert took place, so a valid value is the new lock's
    // id and an invalid one means the key was occupied.
    if (taken.isValid()) {
        transaction.commit();
        return taken.toInt();
    }
    Statement holder(
        connection,
        QStringLiteral(
            "SELECT function_locks.id, function_locks.session_hash, sessions.user_id "
            "FROM function_locks JOIN sessions ON sessions.token_hash = function_locks.session_hash "
            "WHERE function_code = ? AND function_id = ? AND locked_object = ?"),
        Effect::Reads);
    holder.exec({functionCode, functionId, objectKey});
    // The insert met a holder, yet none can be read: neither refusal would be true, so this
    // raises.
    if (!holder.next())
        raiseStorageError(QStringLiteral("The function lock could not be stored"));
    // The columns are copied out before finish(), which discards the row.
    const qint32 held = holder.value(0).toInt();
    const bool own = holder.value(1).toString() == session.tokenHash;
    const bool sameUser = holder.value(2).toInt() == session.userId;
    holder.query().finish();
    // Committed on a refusal as well, so that the sessions ended above stay ended.
    transaction.commit();
    // Tested before the user, because a session's own lock also matches its user. If a session of
    // user 7 holds lock 12, taking it again answers 12, another session of user 7 gets -1 and user
    // 8 gets 0.
    if (own)
        return held;
    return sameUser ? heldByOwnOtherSession : heldByOtherUser;
}

// The session hash in the condition means that a task id held by another session deletes nothing
// and answers false.
bool FunctionLocks::release(const SessionUser &session, qint32 taskId) const
{
    const WriteTurn turn(*m_database);
    Statement released(m_database->connection(),
                       QStringLiteral("DELETE FROM function_locks WHERE id = ? AND session_hash = ?"));
    return released.exec({taskId, session.tokenHash}).rowsAffected() > 0;
}

int FunctionLocks::releaseHeld(const QList<qint32> &taskIds) const
{
    // One turn covers the whole loop, so other holders of a write turn do not come in between the
    // deletions.
    const WriteTurn turn(*m_database);
    Statement released(m_database->connection(), QStringLiteral("DELETE FROM function_locks WHERE id = ?"));
    int count = 0;
    // Counts the rows really deleted: for ids 4, 4, 9 with both locks held the answer is 2, since
    // the second 4 finds nothing.
    for (const qint32 taskId : taskIds)
        count += released.exec({taskId}).rowsAffected() > 0 ? 1 : 0;
    return count;
}

QList<HeldLock> FunctionLocks::list() const
{
    Statement query(
        m_database->connection(),
        QStringLiteral("SELECT function_locks.id, users.name, function_locks.machine, function_code, "
                       "function_id, locked_object, taken, sessions.last_seen, sessions.machine, "
                       "sessions.process FROM function_locks "
                       "JOIN sessions ON sessions.token_hash = function_locks.session_hash "
                       "JOIN users ON users.id = sessions.user_id ORDER BY function_locks.id"),
        Effect::Reads);
    query.exec();
    // A process can be looked up just on the machine it runs on, so hasEnded() is asked when the
    // session's machine (column 8) equals this one; sessions elsewhere are listed as not ended.
    // Column 2 is the machine stored with the lock and plays no part in this.
    const QString thisMachine = QSysInfo::machineHostName();
    QList<HeldLock> locks;
    while (query.next())
        locks.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toInt(), query.value(4).toString(), query.value(5).toString(),
                      query.value(6).toString(), query.value(7).toString(),
                      query.value(8).toString() == thisMachine &&
                          sessionprocess::hasEnded(query.value(9).toString())});
    return locks;
}

} // namespace server
