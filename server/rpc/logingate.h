#pragma once

#include "server/sessionstore.h"

#include <QHash>
#include <QMutex>

#include <chrono>

namespace server {

// Password logins. A failed login answers only after a delay that doubles with each failure
// for that user name in a row (from failureDelay up to 16 times it), which slows down guessing
// without locking the user out; a success clears the count.
class LoginGate
{
public:
    LoginGate(std::shared_ptr<Database> database, std::chrono::milliseconds failureDelay);

    // The new session; raises LoginRefused (without telling whether the user or the password
    // was wrong) after the delay.
    OpenedSession login(const QString &userName, const QByteArray &password, const QString &machine);

private:
    std::chrono::milliseconds recordFailure(const QString &userName);

    std::shared_ptr<Database> m_database;
    std::chrono::milliseconds m_failureDelay;
    QMutex m_lock;
    QHash<QString, int> m_failures;
};

} // namespace server
