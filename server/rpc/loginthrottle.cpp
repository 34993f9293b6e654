/*
 * Keeps two tables under one lock: an allowance of attempts for each address, which refills with
 * time, and a record of failures and waits for each name. An attempt passes admitAddress(), then
 * admitName(), and its outcome comes back through succeeded() or failed(). Nothing here sleeps;
 * the methods return how long to wait. Before a new key enters a full table, the table is thinned,
 * so no background cleaning is needed.
 */
#include "loginthrottle.h"

#include "server/userstore.h"

#include <QHostAddress>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace server {

namespace {

using std::chrono::milliseconds;

constexpr int longestDoubling = 4;
constexpr qsizetype addressesKept = 65536;
constexpr qsizetype namesKept = 10000;
constexpr qsizetype addressesPerName = 8;
constexpr auto perMinute = std::chrono::minutes(1);

// Whole milliseconds, rounded up so that a wait that is due is never answered as none.
milliseconds roundedUp(LoginThrottle::Clock::duration wait)
{
    return std::chrono::ceil<milliseconds>(wait);
}

// Drops the entries of a full table that `idle` picks; when that leaves more than three quarters
// of `kept`, also the ones whose `used` time is oldest.
template <class Table, class Idle, class Used> void thin(Table &table, qsizetype kept, Idle idle, Used used)
{
    using Entry = typename Table::iterator;
    table.removeIf([&idle](Entry entry) { return idle(entry.value()); });
    // For 10000 names this is 7500. Thinning to below the bound leaves room for many new entries
    // before the whole table must be scanned again.
    const qsizetype keep = kept / 4 * 3;
    if (table.size() <= keep)
        return;
    std::vector<LoginThrottle::Clock::time_point> times;
    times.reserve(size_t(table.size()));
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        times.push_back(used(entry.value()));
    // With 8000 entries left and 7500 to keep, the time at index 500 is the oldest that stays.
    // nth_element finds it without sorting the rest.
    const auto cut = times.begin() + (table.size() - keep);
    std::nth_element(times.begin(), cut, times.end());
    const LoginThrottle::Clock::time_point oldestKept = *cut;
    table.removeIf([&](Entry entry) { return used(entry.value()) < oldestKept; });
}

} // namespace

// At least one attempt per address is assumed, because the waits are divided by this number. The
// tables get their space up front, so filling them does not rehash under the lock.
LoginThrottle::LoginThrottle(milliseconds failureDelay, int attemptsPerAddress,
                             std::function<Clock::time_point()> now)
    : m_failureDelay(failureDelay), m_attemptsPerAddress(std::max(1, attemptsPerAddress)),
      m_now(std::move(now))
{
    m_addresses.reserve(addressesKept);
    m_names.reserve(namesKept);
}

QString LoginThrottle::addressKey(const QString &address)
{
    const QHostAddress host(address);
    bool mapped = false;
    host.toIPv4Address(&mapped);
    // IPv4 addresses mapped into IPv6 stay as given: they share their first eight bytes, so the
    // /64 key would count all of them as one client.
    if (host.protocol() != QAbstractSocket::IPv6Protocol || mapped)
        return address;
    const Q_IPV6ADDR bytes = host.toIPv6Address();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.c), 8).toHex()) +
           QStringLiteral("::/64");
}

milliseconds LoginThrottle::delayAfter(int failures) const
{
    // With a failureDelay of 1 s, failures 1 to 5 give 1, 2, 4, 8 and 16 s, and later ones stay at
    // 16 s. The cap also keeps the shift within the range of int.
    return failures < 1 ? milliseconds::zero()
                        : m_failureDelay * (1 << std::min(failures - 1, longestDoubling));
}

milliseconds LoginThrottle::longestDelay() const
{
    return delayAfter(longestDoubling + 1);
}

LoginThrottle::Allowance &LoginThrottle::allowance(const QString &key, Clock::time_point now)
{
    // Only a new key can make the table grow, so a known address does not set off a thinning. The
    // caller holds m_lock, and the lookup comes after the thinning, which may remove entries.
    if (!m_addresses.contains(key) && m_addresses.size() >= addressesKept)
        forgetAddresses(now);
    auto entry = m_addresses.find(key);
    if (entry == m_addresses.end())
        entry = m_addresses.insert(key, Allowance{double(m_attemptsPerAddress), now});
    Allowance &counted = entry.value();
    // At 10 attempts a minute, 30 s add 30 * 10 / 60 = 5 attempts; an address with 7 left is then
    // capped at 10. Fractions are kept, so frequent calls lose no refill.
    const double refilled = std::chrono::duration<double>(now - counted.counted).count() *
                            m_attemptsPerAddress / std::chrono::duration<double>(perMinute).count();
    counted.attempts = std::min(double(m_attemptsPerAddress), counted.attempts + refilled);
    counted.counted = now;
    return counted;
}

milliseconds LoginThrottle::admitAddress(const QString &address)
{
    QMutexLocker locker(&m_lock);
    Allowance &counted = allowance(addressKey(address), m_now());
    if (counted.attempts >= 1) {
        counted.attempts -= 1;
        return milliseconds::zero();
    }
    // A refused attempt takes nothing. With 0.25 attempts left at 10 a minute, the wait is 60 s *
    // 0.75 / 10 = 4.5 s.
    const auto untilNext =
        std::chrono::duration<double>(perMinute) * ((1 - counted.attempts) / m_attemptsPerAddress);
    return roundedUp(std::chrono::duration_cast<Clock::duration>(untilNext));
}

milliseconds LoginThrottle::admitName(const QString &name, const QString &address)
{
    const Clock::time_point now = m_now();
    const QString key = addressKey(address);
    QMutexLocker locker(&m_lock);
    // No stored name is longer, so a longer one counts under its first characters.
    const QString counted = name.left(UserStore::MaxNameLength);
    if (!m_names.contains(counted) && m_names.size() >= namesKept)
        forgetNames(now);
    NameRecord &record = m_names[counted];
    record.used = now;
    // An address that tried the name before waits for retryAt. So does a new one once the list of
    // addresses is full, which also bounds the size of the record.
    if (record.triedFrom.contains(key) || record.triedFrom.size() >= addressesPerName) {
        if (now < record.retryAt)
            return roundedUp(record.retryAt - now);
        // Until this attempt's outcome is known, as long as its failure would have the others wait.
        record.retryAt = now + delayAfter(record.failures + 1);
        return milliseconds::zero();
    }
    // A new address is not held up by the name's failures, just by the last newcomer. Once let in
    // it joins triedFrom, and its next attempt falls under retryAt.
    if (now < record.newcomersAt)
        return roundedUp(record.newcomersAt - now);
    record.newcomersAt = now + m_failureDelay;
    record.triedFrom.append(key);
    return milliseconds::zero();
}

void LoginThrottle::succeeded(const QString &name, const QString &address)
{
    QMutexLocker locker(&m_lock);
    // The whole record goes, with its failures, both waits and the addresses that tried the name.
    m_names.remove(name.left(UserStore::MaxNameLength));
    Allowance &counted = allowance(addressKey(address), m_now());
    counted.attempts = std::min(double(m_attemptsPerAddress), counted.attempts + 1);
}

milliseconds LoginThrottle::failed(const QString &name)
{
    const Clock::time_point now = m_now();
    QMutexLocker locker(&m_lock);
    // Thinning may have dropped the record since admitName(); it then starts afresh with this as
    // its first failure.
    NameRecord &record = m_names[name.left(UserStore::MaxNameLength)];
    record.used = now;
    const milliseconds delay = delayAfter(++record.failures);
    // The wait now runs from the failure, not from the admission, but is not shortened if another
    // attempt has set a later time. With 1 s and two earlier failures, admission sets 4 s; a
    // failure 1 s later moves the end to 5 s after admission.
    record.retryAt = std::max(record.retryAt, now + delay);
    return delay;
}

void LoginThrottle::forgetAddresses(Clock::time_point now)
{
    const double full = m_attemptsPerAddress;
    const double perSecond = full / std::chrono::duration<double>(perMinute).count();
    thin(
        m_addresses, addressesKept,
        [&](const Allowance &counted) {
            // An allowance that would be full by now equals the one a new address starts with, so
            // dropping it changes nothing. At 10 a minute, one with 4 left is full after 36 s.
            return counted.attempts +
                       std::chrono::duration<double>(now - counted.counted).count() * perSecond >=
                   full;
        },
        [](const Allowance &counted) { return counted.counted; });
}

void LoginThrottle::forgetNames(Clock::time_point now)
{
    const Clock::duration longest = longestDelay();
    thin(
        m_names, namesKept,
        [&](const NameRecord &record) {
            // Dropping a name also loses its failure count, so it stays until both waits are over
            // and it has been unused for more than the longest delay.
            return record.retryAt <= now && record.newcomersAt <= now && record.used + longest < now;
        },
        [](const NameRecord &record) { return record.used; });
}

} // namespace server
