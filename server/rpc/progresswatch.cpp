/*
 * Keeps a single timer set to a moving deadline that begin() sets, advance() pushes back and arm()
 * schedules. The timer's handler and the watch share one State, and the handler judges by the
 * deadline it finds there when it runs.
 */
#include "progresswatch.h"

#include <algorithm>

namespace server {

// A rate of 0 becomes 1, because advance() divides by it.
ProgressWatch::ProgressWatch(const boost::asio::any_io_executor &executor, std::function<void()> cancel,
                             std::chrono::milliseconds grace, std::size_t bytesPerSecond)
    : m_timer(executor), m_state(std::make_shared<State>()), m_grace(grace),
      m_bytesPerSecond(std::max<std::size_t>(bytesPerSecond, 1))
{
    m_state->cancel = std::move(cancel);
}

ProgressWatch::~ProgressWatch()
{
    m_timer.cancel();
}

void ProgressWatch::begin(std::chrono::milliseconds limit)
{
    const Clock::time_point now = Clock::now();
    m_end = now + limit;
    m_state->expired = false;
    m_state->deadline = std::min(now + m_grace, m_end);
    arm();
}

void ProgressWatch::advance(std::size_t bytes)
{
    if (bytes == 0 || m_state->expired)
        return;
    const Clock::time_point now = Clock::now();
    // At 8192 bytes a second, 4096 bytes buy 500000 microseconds, half a second.
    const auto bought = std::chrono::microseconds(bytes * 1000000 / m_bytesPerSecond);
    const Clock::time_point later = std::max(m_state->deadline, now) + bought;
    m_state->deadline = std::min({later, now + m_grace, m_end});
    arm();
}

void ProgressWatch::arm()
{
    // Setting a new expiry cancels the wait still pending, so one live wait remains.
    m_timer.expires_at(m_state->deadline);
    m_timer.async_wait([state = std::weak_ptr<State>(m_state)](const boost::system::error_code &cancelled) {
        const std::shared_ptr<State> watched = state.lock();
        // A wait that was replaced may still have been queued as done: the deadline decides.
        if (cancelled || !watched || watched->expired || Clock::now() < watched->deadline)
            return;
        // Set before the call, so that whatever cancel runs already sees expired().
        watched->expired = true;
        watched->cancel();
    });
}

} // namespace server
