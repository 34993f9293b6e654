/*
 * Joins the login throttle to the password check and the opening of a session. admit() charges the
 * client's address, then login() asks the throttle about the name, checks the password and reports
 * the outcome back. Each refusal leaves as a thrown LoginRefusal carrying the delay for its
 * answer.
 */
#include "logingate.h"

#include "contract/projectserver.h"
#include "server/userstore.h"

#include <algorithm>

namespace server {

namespace {

[[noreturn]] void refuse(const QString &description, std::chrono::milliseconds delay)
{
    throw LoginRefusal{automation::AutomationError(projectserver::errors::LoginRefused, description,
                                                   projectserver::SessionClass),
                       delay};
}

} // namespace

LoginGate::LoginGate(std::shared_ptr<Database> database, std::chrono::milliseconds failureDelay,
                     int attemptsPerAddress)
    : m_database(std::move(database)), m_throttle(failureDelay, attemptsPerAddress)
{}

void LoginGate::admit(const QString &address)
{
    const std::chrono::milliseconds wait = m_throttle.admitAddress(address);
    if (wait.count() <= 0)
        return;
    // Held no longer than a wrong password's answer; the rest of the wait is told.
    const std::chrono::milliseconds held = std::min(wait, m_throttle.longestDelay());
    // With a failureDelay of 1 s the longest delay is 16 s: a wait of 20 s is held for 16 s and
    // the text says "in 4 s", while a wait of 3 s is held in full and no time is named.
    const auto left = std::chrono::ceil<std::chrono::seconds>(wait - held);
    refuse(QStringLiteral("Too many login attempts came from this address, so this one was not checked; "
                          "try again%1")
               .arg(left.count() > 0 ? QStringLiteral(" in %1 s").arg(left.count()) : QString()),
           held);
}

OpenedSession LoginGate::login(const QString &userName, const QByteArray &password, const QString &machine,
                               const QString &address)
{
    // An attempt stopped here does not reach failed(), so it does not lengthen the name's delay.
    const std::chrono::milliseconds wait = m_throttle.admitName(userName, address);
    if (wait.count() > 0)
        refuse(QStringLiteral("Too many login attempts were made for this user name, so this one was not "
                              "checked; try again"),
               wait);
    // No user has a longer name, so no password is checked for one.
    const std::optional<UserEntry> user = userName.size() > UserStore::MaxNameLength
                                              ? std::nullopt
                                              : UserStore(m_database).authenticate(userName, password);
    // An unknown name, an overlong one and a wrong password all take this path, with the same text
    // and the same counting, so the answer does not show which it was.
    if (!user)
        refuse(QStringLiteral("The user name or the password is wrong"), m_throttle.failed(userName));
    // Must follow a successful check, as it wipes the name's failures and returns the attempt that
    // admit() took from the address.
    m_throttle.succeeded(userName, address);
    return SessionStore(m_database).openFor(user->id, user->name, machine);
}

} // namespace server
