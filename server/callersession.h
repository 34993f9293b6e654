#pragma once

#include "sessionstore.h"

#include <optional>

namespace server {

// The sessions of the calls one server object answers. An object made for one call whose session
// its maker has checked already (the dispatcher, before it read the call's other arguments)
// answers for that login property string from the check, without reading the database again;
// every other login property string, and every one when there was no check, is checked on the
// store as SessionStore::check does.
class CallerSession
{
public:
    explicit CallerSession(SessionStore sessions, std::optional<CheckedSession> checked = std::nullopt);
    // Checks every call's session on the database, with no idle limit (in-process callers).
    explicit CallerSession(std::shared_ptr<Database> database);

    // As SessionStore::check and SessionStore::verify.
    qint32 check(const QString &login, const QString &source) const;
    SessionUser verify(const QString &login, const QString &source) const;

    const SessionStore &sessions() const { return m_sessions; }

private:
    SessionStore m_sessions;
    std::optional<CheckedSession> m_checked;
};

} // namespace server
