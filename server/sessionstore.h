#pragma once

#include "database.h"

#include <QDateTime>

#include <chrono>

namespace server {

// A session just opened. The token is the caller's secret: the database keeps only its hash.
struct OpenedSession
{
    QString token;
    qint32 userId = 0;
    QString userName;
};

// The caller of a checked call: the session's user, rights and machine, and the hash that
// names the session in the database.
struct SessionUser
{
    qint32 userId = 0;
    QString userName;
    qint32 rights = 0;
    QString machine;
    QString tokenHash;
};

// A session checked once for a whole call by the code that made the call's server object: the
// login property string it was checked for and the user id the check answered.
struct CheckedSession
{
    QString login;
    qint32 userId = 0;
};

// Users and their sessions. Every server call names its session in the login property string
// under the entry "Session"; a call whose token is not known, or whose session has been idle
// longer than the idle limit (when there is one), is refused.
class SessionStore
{
public:
    // Rights of a user created by open(): every right.
    static constexpr qint32 allRights = ~qint32(0);

    // An idle limit of zero lets sessions live until they end.
    explicit SessionStore(std::shared_ptr<Database> database,
                          std::chrono::seconds idleLimit = std::chrono::seconds::zero());

    // Opens a session for the user on the machine, creating the user (with all rights and no
    // password) when there is none of that name. `process` names the processes of this machine
    // that hold it (sessionprocess.h), so that the session ends once one of them has; empty for
    // none.
    // Sessions of processes of this machine that have ended are ended first. An empty user name,
    // and a user or machine name longer than MaxStoredTextLength (arguments.h), raise error 5.
    OpenedSession open(const QString &userName, const QString &machine, const QString &process = {}) const;
    // Opens a session for a user known to exist (one whose password was checked); a machine name
    // longer than MaxStoredTextLength raises error 5.
    OpenedSession openFor(qint32 userId, const QString &userName, const QString &machine) const;
    // Ends a session; False when the token was not known.
    bool end(const QString &token) const;
    // Ends the session that the login property string names; False when there is none.
    bool endNamed(const QString &login) const;
    // The user id of the session that the login property string names, its last-seen time
    // set to now. Refuses (error SessionRefused with the given source) a login without a
    // session or with a token that is not known, has ended or has been idle too long.
    qint32 check(const QString &login, const QString &source) const;
    // As check, with the user's name, rights and machine.
    SessionUser verify(const QString &login, const QString &source) const;
    // The name, rights and machine of the user of a session already checked, without checking it
    // again; refuses (as check) a session that has ended since.
    SessionUser userOf(const CheckedSession &checked, const QString &source) const;
    // Ends every session idle longer than the limit, on the connection (inside the caller's
    // transaction); their locks go with them.
    void endIdleSessions(const QSqlDatabase &connection) const;
    // Ends every session held by a process of this machine that has ended, on the connection
    // (inside the caller's transaction); their locks go with them.
    static void endSessionsOfEndedProcesses(const QSqlDatabase &connection);

    std::chrono::seconds idleLimit() const { return m_idleLimit; }
    const Database &database() const { return *m_database; }

    // Times as stored: UTC, ISO 8601 with milliseconds, so that they compare as text.
    static QString timestamp();
    // A UTC time in that form (Qt::ISODateWithMs).
    static QString storedTime(const QDateTime &utc);

private:
    // The stored time before which a session has been idle too long, at now (milliseconds since
    // the epoch); empty without an idle limit.
    QByteArray cutoff(qint64 now) const;
    // Sessions last seen before this time get their last-seen time written on the next check.
    QByteArray refreshedBefore(qint64 now) const;
    static constexpr std::chrono::milliseconds refreshAfter{5000};
    [[noreturn]] static void refuse(const QString &source);

    std::shared_ptr<Database> m_database;
    std::chrono::seconds m_idleLimit;
};

} // namespace server
