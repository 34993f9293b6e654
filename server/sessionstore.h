#pragma once

#include "database.h"

namespace server {

// A session just opened. The token is the caller's secret: the database keeps only its hash.
struct OpenedSession
{
    QString token;
    qint32 userId = 0;
    QString userName;
};

// Users and their sessions. Every server call names its session in the login property string
// under the entry "Session"; a call whose token is not known is refused.
class SessionStore
{
public:
    // Rights of a user created by open(): every right.
    static constexpr qint32 allRights = ~qint32(0);

    explicit SessionStore(std::shared_ptr<Database> database);

    // Opens a session for the user on the machine, creating the user (with all rights and no
    // password) when there is none of that name. An empty user name raises error 5.
    OpenedSession open(const QString &userName, const QString &machine) const;
    // Ends a session; False when the token was not known.
    bool end(const QString &token) const;
    // The user id of the session that the login property string names, its last-seen time
    // set to now. Refuses (error SessionRefused with the given source) a login without a
    // session or with a token that is not known or has ended.
    qint32 check(const QString &login, const QString &source) const;

private:
    std::shared_ptr<Database> m_database;
};

} // namespace server
