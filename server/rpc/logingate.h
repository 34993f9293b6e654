#pragma once

#include "automation/automationerror.h"
#include "server/sessionstore.h"

#include <QHash>
#include <QMutex>

#include <chrono>

namespace server {

// A refused login: the error the caller gets and how long its answer must wait before it is sent.
struct LoginRefusal
{
    automation::AutomationError error;
    std::chrono::milliseconds delay;
};

// Password logins. A failed login is answered only after a delay that doubles with each failure
// for that user name in a row (from failureDelay up to 16 times it), which slows down guessing
// without locking the user out; a success clears the count. The gate does not wait itself: the
// refusal carries the delay, so that the endpoint can hold the answer without holding a thread.
class LoginGate
{
public:
    LoginGate(std::shared_ptr<Database> database, std::chrono::milliseconds failureDelay);

    // The new session; raises LoginRefusal with the error LoginRefused (without telling whether
    // the user or the password was wrong) and the delay.
    OpenedSession login(const QString &userName, const QByteArray &password, const QString &machine);

private:
    std::chrono::milliseconds recordFailure(const QString &userName);

    std::shared_ptr<Database> m_database;
    std::chrono::milliseconds m_failureDelay;
    QMutex m_lock;
    QHash<QString, int> m_failures;
};

} // namespace server
