/*
 * Opens, checks and ends login sessions, kept as rows that hold only the hash of a token; the
 * token itself leaves in the OpenedSession handed back. A check takes the token from the login
 * string, hashes it, looks the row up against the idle cutoff and writes the last-seen time only
 * once it has aged. Cutoff, refresh and the idle sweep all rely on stored times being text that
 * sorts in time order. The sweeps for idle sessions and ended processes run on the connection
 * passed in and leave the commit to its owner.
 */
#include "sessionstore.h"

#include "arguments.h"
#include "automation/automationerror.h"
#include "contract/projectserver.h"
#include "loginproperties.h"
#include "sessionprocess.h"
#include "sqlstatement.h"
#include "storage.h"
#include "storedtime.h"
#include "tokenhash.h"
#include "transaction.h"
#include "writerqueue.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QtNumeric>

#include <array>
#include <optional>

namespace server {

namespace {

// Eight 32-bit words from the system's random source make 256 bits, returned as 64 hexadecimal
// digits.
QString newToken()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words))).toHex());
}

const QString sessionsSource = QStringLiteral("W2MPDMProject.Sessions");

// Does not commit; the caller's transaction does. One timestamp serves as both created and
// last_seen, so a new session starts with its full idle time.
OpenedSession insertSession(const QSqlDatabase &connection, qint32 userId, const QString &userName,
                            const QString &machine, const QString &process = {})
{
    OpenedSession session{newToken(), userId, userName};
    const QString opened = SessionStore::timestamp();
    Statement(
        connection,
        QStringLiteral("INSERT INTO sessions (token_hash, user_id, machine, created, last_seen, process) "
                       "VALUES (?, ?, ?, ?, ?, ?)"))
        .exec({TokenHash(session.token).toString(), session.userId, machine, opened, opened, process});
    return session;
}

} // namespace

SessionStore::SessionStore(std::shared_ptr<Database> database, std::chrono::seconds idleLimit)
    : m_database(std::move(database)), m_idleLimit(idleLimit)
{}

QString SessionStore::timestamp()
{
    return QString::fromLatin1(storedTimeAt(QDateTime::currentMSecsSinceEpoch()));
}

QString SessionStore::storedTime(const QDateTime &utc)
{
    // An invalid time gives an empty string. A time in another zone is written as its own clock
    // shows it, not converted, so only UTC input compares correctly with stored times.
    if (!utc.isValid() || utc.timeSpec() != Qt::UTC)
        return utc.toString(Qt::ISODateWithMs);
    return QString::fromLatin1(storedTimeAt(utc.toMSecsSinceEpoch()));
}

// With a limit of 1800 s and now at 10,000,000 ms, the cutoff is the stored form of 8,200,000 ms.
QByteArray SessionStore::cutoff(qint64 now) const
{
    if (m_idleLimit <= std::chrono::seconds::zero())
        return {};
    qint64 idleMsecs = 0;
    qint64 cut = 0;
    // A limit too large for 64-bit milliseconds would wrap and could put the cutoff after now,
    // cutting off live sessions; such a limit goes through QDateTime instead.
    if (qMulOverflow(qint64(m_idleLimit.count()), qint64(1000), &idleMsecs) ||
        qSubOverflow(now, idleMsecs, &cut))
        return QDateTime::fromMSecsSinceEpoch(now, Qt::UTC)
            .addSecs(-m_idleLimit.count())
            .toString(Qt::ISODateWithMs)
            .toLatin1();
    return storedTimeAt(cut);
}

// A limit of 8 s gives an age of 2 s; a limit of 60 s would give 15 s and is capped at 5 s;
// without a limit the age is 5 s as well.
QByteArray SessionStore::refreshedBefore(qint64 now) const
{
    // A quarter of the idle time, at most a few seconds: a session in use never comes near its end.
    const std::chrono::milliseconds age =
        m_idleLimit <= std::chrono::seconds::zero()
            ? std::chrono::milliseconds(refreshAfter)
            : std::min<std::chrono::milliseconds>(
                  refreshAfter, std::chrono::duration_cast<std::chrono::milliseconds>(m_idleLimit) / 4);
    return storedTimeAt(now - age.count());
}

OpenedSession SessionStore::open(const QString &userName, const QString &machine,
                                 const QString &process) const
{
    // Trimming serves only this test: a name of blanks alone is refused, while other names are
    // stored with their outer blanks.
    if (userName.trimmed().isEmpty())
        raiseWrongArgument(sessionsSource, QStringLiteral("A session needs a user name"));
    checkStoredText(userName, QStringLiteral("The user name"), sessionsSource);
    checkStoredText(machine, QStringLiteral("The machine name"), sessionsSource);
    Transaction transaction(*m_database, Transaction::Mode::Write);
    const QSqlDatabase &connection = transaction.connection();
    // A user who exists already keeps the stored rights; allRights reaches only a row created
    // here. The id is selected separately because it is needed in both cases.
    Statement(connection,
              QStringLiteral("INSERT INTO users (name, rights) VALUES (?, ?) ON CONFLICT (name) DO NOTHING"))
        .exec({userName, allRights});
    const QVariant userId =
        Statement(connection, QStringLiteral("SELECT id FROM users WHERE name = ?"), Effect::Reads)
            .scalar({userName});
    if (!userId.isValid())
        raiseStorageError(QStringLiteral("The user of a new session could not be stored"));
    // Runs before the insert, so the new session's own process is first looked at by a later
    // sweep.
    endSessionsOfEndedProcesses(connection);
    OpenedSession session = insertSession(connection, userId.toInt(), userName, machine, process);
    transaction.commit();
    return session;
}

// Takes the user id as given, without a lookup. The session carries no process key, so the sweep
// for ended processes passes it over.
OpenedSession SessionStore::openFor(qint32 userId, const QString &userName, const QString &machine) const
{
    checkStoredText(machine, QStringLiteral("The machine name"), sessionsSource);
    Transaction transaction(*m_database, Transaction::Mode::Write);
    OpenedSession session = insertSession(transaction.connection(), userId, userName, machine);
    transaction.commit();
    return session;
}

bool SessionStore::end(const QString &token) const
{
    // Declared before the statement, so the turn is given back only after the statement is
    // destroyed. The answer comes from the rows deleted: ending the same token a second time gives
    // false.
    const WriteTurn turn(*m_database);
    Statement ended(m_database->connection(), QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"));
    return ended.exec({TokenHash(token).toString()}).rowsAffected() > 0;
}

bool SessionStore::endNamed(const QString &login) const
{
    // A login without a token is answered before a write turn is taken.
    const QString token = loginPropertyValue(login, projectserver::login::Session);
    return !token.isEmpty() && end(token);
}

void SessionStore::refuse(const QString &source)
{
    throw automation::AutomationError(projectserver::errors::SessionRefused,
                                      QStringLiteral("The session is not known or has ended; log in again"),
                                      source);
}

qint32 SessionStore::check(const QString &login, const QString &source) const
{
    const QString token = loginPropertyValue(login, projectserver::login::Session);
    if (token.isEmpty())
        refuse(source);
    const TokenHash hash(token);
    // Finished before any write, so that the write does not have to upgrade a reader.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // An unknown token and a session idle past the cutoff both come back as nothing, so the caller
    // gets the same refusal for either. An idle row is not deleted here; endIdleSessions does
    // that.
    const std::optional<FoundSession> seen = m_database->storage().findSession(
        m_database->connection(), QByteArrayView(hash.text().data(), hash.text().size()), cutoff(now));
    if (!seen)
        refuse(source);
    // A check is a read: the last-seen time is written only once it has aged (last seen before
    // refreshedBefore), so that calls that only read never queue behind the writers of the database.
    if (seen->lastSeen < refreshedBefore(now)) {
        // The time is read anew below, since waiting for the turn may have taken a while. If the
        // session was ended after the lookup, the UPDATE matches no row and the user id is still
        // returned; verify then refuses through userOf.
        const WriteTurn turn(*m_database);
        Statement(m_database->connection(),
                  QStringLiteral("UPDATE sessions SET last_seen = ? WHERE token_hash = ?"))
            .exec({timestamp(), hash.toString()});
    }
    return seen->userId;
}

SessionUser SessionStore::verify(const QString &login, const QString &source) const
{
    return userOf({login, check(login, source)}, source);
}

// The inner join gives no row once the session or its user is gone, which is how an end since the
// check is noticed. Idleness is not tested again, and the user id is the one from the check, not
// from this query.
SessionUser SessionStore::userOf(const CheckedSession &checked, const QString &source) const
{
    const QString hash =
        TokenHash(loginPropertyValue(checked.login, projectserver::login::Session)).toString();
    Statement query(m_database->connection(),
                    QStringLiteral("SELECT users.name, users.rights, sessions.machine FROM sessions "
                                   "JOIN users ON users.id = sessions.user_id WHERE sessions.token_hash = ?"),
                    Effect::Reads);
    query.exec({hash});
    if (!query.next())
        refuse(source);
    return {checked.userId, query.value(0).toString(), query.value(1).toInt(), query.value(2).toString(),
            hash};
}

void SessionStore::endIdleSessions(const QSqlDatabase &connection) const
{
    // The comparison is strict: a session last seen exactly at the cutoff stays. Without an idle
    // limit the cutoff is empty and nothing is deleted.
    const QByteArray before = cutoff(QDateTime::currentMSecsSinceEpoch());
    if (!before.isEmpty())
        Statement(connection, QStringLiteral("DELETE FROM sessions WHERE last_seen < ?"))
            .exec({QString::fromLatin1(before)});
}

void SessionStore::endSessionsOfEndedProcesses(const QSqlDatabase &connection)
{
    // Only this machine's processes can be looked at; the sessions of its processes carry its name.
    const QString machine = QSysInfo::machineHostName();
    // The condition on process leaves out empty keys and NULL alike, so sessions without a holder
    // are never candidates.
    Statement held(
        connection,
        QStringLiteral("SELECT token_hash, process FROM sessions WHERE process <> '' AND machine = ?"),
        Effect::Reads);
    held.exec({machine});
    QStringList ended;
    while (held.next()) {
        if (sessionprocess::hasEnded(held.value(1).toString()))
            ended.append(held.value(0).toString());
    }
    // The hashes are collected first and the read is closed here, so that no row is deleted under
    // a cursor still walking the same table.
    held.query().finish();
    Statement end(connection, QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"));
    for (const QString &hash : std::as_const(ended))
        end.exec({hash});
}

} // namespace server
