#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <chrono>
#include <functional>

namespace server {

// How often logins may be tried, decided before any password is checked, so that refused
// attempts cost no password check. Safe to use from many threads at once.
//
// Per client address (IPv6 addresses by their /64 network, which one client holds whole): an
// address may start `attemptsPerAddress` attempts at once and one more every minute /
// attemptsPerAddress; a login that succeeds gives its attempt back.
//
// Per user name, known or not (so that a refusal tells nothing of the name): each failure in a
// row doubles the name's delay (failureDelay up to 16 times it). The addresses that have tried the
// name since it last logged in may try again only once the delay since the last failure has
// passed, and one at a time; an address new to the name may try once per failureDelay, so that a
// user is not locked out by a few others guessing at the name. Once eight addresses have tried
// it, every address waits for the delay.
//
// The tables are bounded: past their size the entries that wait for nothing go first, then the
// ones used longest ago.
class LoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    LoginThrottle(std::chrono::milliseconds failureDelay, int attemptsPerAddress,
                  std::function<Clock::time_point()> now = Clock::now);

    // Zero when the address may start an attempt, which is counted; else how long until it may.
    std::chrono::milliseconds admitAddress(const QString &address);
    // Zero when an attempt on the name from the address may check its password now, which
    // counts as under way; else how long until it may.
    std::chrono::milliseconds admitName(const QString &name, const QString &address);
    // The outcome of an attempt that admitName let through. A success forgets the name's failures
    // and gives the address its attempt back; a failure answers how long its answer waits.
    void succeeded(const QString &name, const QString &address);
    std::chrono::milliseconds failed(const QString &name);

    // The longest delay a failure has (16 times failureDelay).
    std::chrono::milliseconds longestDelay() const;
    // The key an address is counted under: an IPv6 address's /64 network, any other as given.
    static QString addressKey(const QString &address);

private:
    struct Allowance
    {
        double attempts = 0;
        Clock::time_point counted;
    };
    struct NameRecord
    {
        int failures = 0;
        // Before this the addresses that tried the name wait, and before newcomersAt new ones.
        Clock::time_point retryAt;
        Clock::time_point newcomersAt;
        QList<QString> triedFrom;
        Clock::time_point used;
    };

    std::chrono::milliseconds delayAfter(int failures) const;
    // The allowance of an address, refilled up to now.
    Allowance &allowance(const QString &key, Clock::time_point now);
    void forgetAddresses(Clock::time_point now);
    void forgetNames(Clock::time_point now);

    const std::chrono::milliseconds m_failureDelay;
    const int m_attemptsPerAddress;
    const std::function<Clock::time_point()> m_now;
    QMutex m_lock;
    QHash<QString, Allowance> m_addresses;
    QHash<QString, NameRecord> m_names;
};

} // namespace server
