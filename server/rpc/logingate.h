#pragma once

#include "loginthrottle.h"

#include "automation/automationerror.h"
#include "server/sessionstore.h"

#include <chrono>

namespace server {

// A refused login: the error the caller gets and how long its answer must wait before it is sent.
struct LoginRefusal
{
    automation::AutomationError error;
    std::chrono::milliseconds delay;
};

// Password logins, throttled (loginthrottle.h) before any password is checked. A failed login is
// answered only after a delay that doubles with each failure for that user name in a row (from
// failureDelay up to 16 times it), which slows down guessing without locking the user out; a
// success clears the count. An attempt the throttle refuses is answered unchecked once another
// could be made, or at most after the longest such delay, saying how much longer to wait. The gate does not
// wait itself: the refusal carries the delay, so that the endpoint can hold the answer without holding a
// thread. Every refusal has the error LoginRefused, which does not tell whether the user or the password was
// wrong.
class LoginGate
{
public:
    LoginGate(std::shared_ptr<Database> database, std::chrono::milliseconds failureDelay,
              int attemptsPerAddress);

    // Counts an attempt from the client address before its request is read; raises LoginRefusal
    // when the address has tried too often.
    void admit(const QString &address);
    // The new session; raises LoginRefusal.
    OpenedSession login(const QString &userName, const QByteArray &password, const QString &machine,
                        const QString &address);

private:
    std::shared_ptr<Database> m_database;
    LoginThrottle m_throttle;
};

} // namespace server
