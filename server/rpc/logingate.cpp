#include "logingate.h"

#include "contract/projectserver.h"
#include "server/userstore.h"

#include <QMutexLocker>

#include <algorithm>

namespace server {

namespace {

constexpr int longestDoubling = 4;
constexpr int forgottenNames = 10000;

} // namespace

LoginGate::LoginGate(std::shared_ptr<Database> database, std::chrono::milliseconds failureDelay)
    : m_database(std::move(database)), m_failureDelay(failureDelay)
{}

std::chrono::milliseconds LoginGate::recordFailure(const QString &userName)
{
    QMutexLocker locker(&m_lock);
    if (m_failures.size() >= forgottenNames)
        m_failures.clear();
    // No stored name is longer, so a longer one counts under its first characters.
    const int failures = ++m_failures[userName.left(UserStore::MaxNameLength)];
    return m_failureDelay * (1 << std::min(failures - 1, longestDoubling));
}

OpenedSession LoginGate::login(const QString &userName, const QByteArray &password, const QString &machine)
{
    const std::optional<UserEntry> user = userName.size() > UserStore::MaxNameLength
                                              ? std::nullopt
                                              : UserStore(m_database).authenticate(userName, password);
    if (!user) {
        throw LoginRefusal{automation::AutomationError(projectserver::errors::LoginRefused,
                                                       QStringLiteral("The user name or the password is wrong"),
                                                       projectserver::SessionClass),
                           recordFailure(userName)};
    }
    {
        QMutexLocker locker(&m_lock);
        m_failures.remove(userName);
    }
    return SessionStore(m_database).openFor(user->id, user->name, machine);
}

} // namespace server
