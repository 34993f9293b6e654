#pragma once

#include <QString>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <functional>
#include <optional>

namespace server {

// What one health check found: whether the database answered, and if not why, in a text of the
// server's own that names no address, user or file.
struct HealthReport
{
    bool databaseReachable = false;
    QString reason;
};

// Answers the health of the server from one check at a time, run on a thread of its own so that
// a check that blocks holds neither the listener's thread nor a call thread. A check that ended
// less than `interval` ago answers every request made meanwhile, so that however many requests
// come, the database sees at most one check an interval. A request that finds no such result
// starts a check, or joins the one under way, and waits for it until `deadline` after that
// check began; past it the answer is that the database did not answer in time, and the check
// still running is joined by the requests after it until it ends. report() is used on the
// thread that runs `io` only.
class HealthMonitor
{
public:
    HealthMonitor(boost::asio::io_context &io, std::function<HealthReport()> check,
                  std::chrono::milliseconds interval, std::chrono::milliseconds deadline);
    // Waits for the check under way.
    ~HealthMonitor();
    HealthMonitor(const HealthMonitor &) = delete;
    HealthMonitor &operator=(const HealthMonitor &) = delete;

    boost::asio::awaitable<HealthReport> report();

private:
    using Clock = std::chrono::steady_clock;

    void startCheck();
    void finishCheck(HealthReport found);
    HealthReport lateReport() const;

    boost::asio::io_context &m_io;
    std::function<HealthReport()> m_check;
    std::chrono::milliseconds m_interval;
    std::chrono::milliseconds m_deadline;
    // Expires at the deadline of the check under way; cancelled when it ends, which wakes its
    // waiters.
    boost::asio::steady_timer m_ended;
    // Checks begun and ended; a check is under way while they differ.
    quint64 m_begun = 0;
    quint64 m_finished = 0;
    std::optional<HealthReport> m_last;
    Clock::time_point m_lastEnded;
    // Last, so that it is joined before the rest goes.
    boost::asio::thread_pool m_thread{1};
};

} // namespace server
