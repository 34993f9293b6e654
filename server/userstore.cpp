/*
 * Keeps the accounts in the users table: adds users, replaces password hashes, changes and reads
 * rights, and checks logins. Changes run in a write Transaction or, for the single UPDATE of
 * setPassword(), under a bare WriteTurn; plain reads go straight to the connection. add() and
 * setPassword() store the hash they are given, and authenticate() leaves the comparison to
 * passwordMatches(). Bad names and changes to unknown users raise InvalidProcedureCall, whereas
 * rights() answers 0 and authenticate() answers nothing.
 */
#include "userstore.h"

#include "automation/automationerror.h"
#include "passwordhash.h"
#include "sqlstatement.h"
#include "storage.h"
#include "transaction.h"
#include "writerqueue.h"

namespace server {

namespace {

const QString source = QStringLiteral("W2MPDMProject.Users");

[[noreturn]] void raiseUnknownUser(const QString &name)
{
    throw automation::AutomationError(automation::error::InvalidProcedureCall,
                                      QStringLiteral("There is no user \"%1\"").arg(name), source);
}

} // namespace

UserStore::UserStore(std::shared_ptr<Database> database) : m_database(std::move(database)) {}

qint32 UserStore::add(const QString &name, const QString &passwordHash) const
{
    // Outer blanks are refused, not trimmed away, so the stored name is exactly the one the caller
    // gave.
    if (name.trimmed().isEmpty() || name.trimmed() != name)
        throw automation::AutomationError(
            automation::error::InvalidProcedureCall,
            QStringLiteral("A user name must not be empty or begin or end with blanks"), source);
    if (name.size() > MaxNameLength)
        throw automation::AutomationError(
            automation::error::InvalidProcedureCall,
            QStringLiteral("A user name has at most %1 characters").arg(MaxNameLength), source);
    Transaction transaction(*m_database, Transaction::Mode::Write);
    // For a name in use, DO NOTHING returns no row, so the scalar is invalid and the duplicate
    // shows without a query beforehand. The throw then leaves before commit(), and the guard rolls
    // back.
    Statement insert(transaction.connection(),
                     QStringLiteral("INSERT INTO users (name, password_hash, rights) VALUES (?, ?, 0) "
                                    "ON CONFLICT (name) DO NOTHING RETURNING id"));
    const QVariant id = insert.scalar({name, passwordHash});
    if (!id.isValid())
        throw automation::AutomationError(automation::error::InvalidProcedureCall,
                                          QStringLiteral("The user \"%1\" exists already").arg(name), source);
    transaction.commit();
    return id.toInt();
}

void UserStore::setPassword(const QString &name, const QString &passwordHash) const
{
    // A single UPDATE is atomic by itself, so it needs the writer's turn but no transaction around
    // it.
    const WriteTurn turn(*m_database);
    Statement update(m_database->connection(),
                     QStringLiteral("UPDATE users SET password_hash = ? WHERE name = ?"));
    // The count covers matched rows, even when the new hash equals the old one, so 0 means that no
    // user has this name.
    if (update.exec({passwordHash, name}).rowsAffected() < 1)
        raiseUnknownUser(name);
}

qint32 UserStore::grant(const QString &name, qint32 mask) const
{
    return changeRights(name, mask, true);
}

qint32 UserStore::revoke(const QString &name, qint32 mask) const
{
    return changeRights(name, mask, false);
}

// Reads the rights and writes them back inside one write transaction, so the new mask is built on
// the value it replaces. With rights 5 (binary 101), granting 2 gives 7 and revoking 4 gives 1;
// granting a bit already set or revoking one not set changes nothing.
qint32 UserStore::changeRights(const QString &name, qint32 mask, bool granted) const
{
    Transaction transaction(*m_database, Transaction::Mode::Write);
    const QVariant current = Statement(transaction.connection(),
                                       QStringLiteral("SELECT rights FROM users WHERE name = ?") +
                                           transaction.storage().lockedForUpdate(),
                                       Effect::Reads)
                                 .scalar({name});
    if (!current.isValid())
        raiseUnknownUser(name);
    const qint32 rights = granted ? (current.toInt() | mask) : (current.toInt() & ~mask);
    Statement(transaction.connection(), QStringLiteral("UPDATE users SET rights = ? WHERE name = ?"))
        .exec({rights, name});
    transaction.commit();
    return rights;
}

QList<UserEntry> UserStore::list() const
{
    Statement query(
        m_database->connection(),
        QStringLiteral("SELECT id, name, rights, password_hash IS NOT NULL FROM users ORDER BY name"),
        Effect::Reads);
    query.exec();
    QList<UserEntry> users;
    while (query.next())
        users.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(),
                      query.value(3).toBool()});
    return users;
}

// An unknown id yields no row, and the invalid QVariant that results converts to 0.
qint32 UserStore::rights(qint32 userId) const
{
    return Statement(m_database->connection(), QStringLiteral("SELECT rights FROM users WHERE id = ?"),
                     Effect::Reads)
        .scalar({userId})
        .toInt();
}

std::optional<UserEntry> UserStore::authenticate(const QString &name, const QByteArray &password) const
{
    Statement query(m_database->connection(),
                    QStringLiteral("SELECT id, rights, password_hash FROM users WHERE name = ?"),
                    Effect::Reads);
    query.exec({name});
    if (!query.next() || query.value(2).isNull()) {
        // The same slow check as for a known user, so the answer's timing does not tell
        // whether the name exists.
        checkWithoutHash(password);
        return std::nullopt;
    }
    UserEntry user{query.value(0).toInt(), name, query.value(1).toInt(), true};
    const QString hash = query.value(2).toString();
    // The fields are copied out above because finish() drops the result. Finishing here keeps the
    // query from staying open during the slow password check.
    query.query().finish();
    if (!passwordMatches(hash, password))
        return std::nullopt;
    return user;
}

} // namespace server
