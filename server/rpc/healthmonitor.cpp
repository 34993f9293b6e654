/*
 * Shares one database check among the requests that ask for it. report runs on the io thread and
 * either answers from the last result or waits on the timer m_ended, while startCheck hands the
 * check to the pool's single thread. The result is posted back to finishCheck on the io thread, so
 * the counters, the timer and the last report need no lock.
 */
#include "healthmonitor.h"

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace server {

namespace {

namespace asio = boost::asio;

// Whole seconds are shown as such: 2000 ms gives "2 s", 1500 ms gives "1500 ms".
QString durationText(std::chrono::milliseconds duration)
{
    if (duration.count() % 1000 == 0)
        return QStringLiteral("%1 s").arg(duration.count() / 1000);
    return QStringLiteral("%1 ms").arg(duration.count());
}

} // namespace

HealthMonitor::HealthMonitor(asio::io_context &io, std::function<HealthReport()> check,
                             std::chrono::milliseconds interval, std::chrono::milliseconds deadline)
    : m_io(io), m_check(std::move(check)), m_interval(interval), m_deadline(deadline), m_ended(io)
{}

HealthMonitor::~HealthMonitor()
{
    m_thread.join();
}

asio::awaitable<HealthReport> HealthMonitor::report()
{
    const bool underWay = m_begun != m_finished;
    if (!underWay && m_last && Clock::now() - m_lastEnded < m_interval)
        co_return *m_last;
    if (!underWay)
        startCheck();
    // Copied before the wait, because another request may begin a further check before this one
    // resumes: with awaited 1, m_begun 2 and m_finished 1, the result of check 1 still answers.
    const quint64 awaited = m_begun;
    // Once the deadline of a running check has passed there is no wait, and the late answer
    // follows at once.
    if (m_ended.expiry() > Clock::now()) {
        boost::system::error_code woken;
        co_await m_ended.async_wait(asio::redirect_error(asio::use_awaitable, woken));
    }
    co_return m_finished >= awaited ? *m_last : lateReport();
}

void HealthMonitor::startCheck()
{
    ++m_begun;
    m_ended.expires_after(m_deadline);
    asio::post(m_thread, [this] {
        HealthReport found;
        try {
            found = m_check();
        } catch (...) {
            // The check must end in a report even when it throws, or m_finished would never catch
            // up with m_begun and no later check could start.
            found = {false, QStringLiteral("the database check failed")};
        }
        asio::post(m_io, [this, found = std::move(found)]() mutable { finishCheck(std::move(found)); });
    });
}

void HealthMonitor::finishCheck(HealthReport found)
{
    m_finished = m_begun;
    m_last = std::move(found);
    m_lastEnded = Clock::now();
    m_ended.cancel();
}

HealthReport HealthMonitor::lateReport() const
{
    return {false, QStringLiteral("the database did not answer within %1").arg(durationText(m_deadline))};
}

} // namespace server
