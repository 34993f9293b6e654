/*
 * Answers a session check from the one made earlier when the login text is equal, and from the
 * store otherwise.
 */
#include "callersession.h"

namespace server {

CallerSession::CallerSession(SessionStore sessions, std::optional<CheckedSession> checked)
    : m_sessions(std::move(sessions)), m_checked(std::move(checked))
{}

CallerSession::CallerSession(std::shared_ptr<Database> database) : m_sessions(std::move(database)) {}

qint32 CallerSession::check(const QString &login, const QString &source) const
{
    if (m_checked && m_checked->login == login)
        return m_checked->userId;
    return m_sessions.check(login, source);
}

SessionUser CallerSession::verify(const QString &login, const QString &source) const
{
    // The id comes from check above, so an earlier check counts here too; the user is still asked
    // of the store.
    return m_sessions.userOf({login, check(login, source)}, source);
}

} // namespace server
