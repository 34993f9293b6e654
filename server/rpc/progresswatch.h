#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace server {

// Ends a transfer that stalls: the bytes must keep moving at a least rate once a grace has
// passed, every byte buying time at that rate but never more than the grace ahead, and the
// whole must be done within its time limit. When the watch runs out it calls `cancel`, which
// ends the socket's pending operations while leaving the connection open, so that it can
// still be answered. Used on the connection's thread only.
class ProgressWatch
{
public:
    ProgressWatch(const boost::asio::any_io_executor &executor, std::function<void()> cancel,
                  std::chrono::milliseconds grace, std::size_t bytesPerSecond);
    ~ProgressWatch();
    ProgressWatch(const ProgressWatch &) = delete;
    ProgressWatch &operator=(const ProgressWatch &) = delete;

    // A transfer begins now; it ends at the latest after `limit`.
    void begin(std::chrono::milliseconds limit);
    // That many bytes moved.
    void advance(std::size_t bytes);
    // The transfer is done; the watch waits no more.
    void finish() { m_timer.cancel(); }
    // True once the transfer ran out of time; its operation has been cancelled.
    bool expired() const { return m_state->expired; }

private:
    using Clock = std::chrono::steady_clock;
    // Shared with the timer's handler, which may run after the watch has gone.
    struct State
    {
        std::function<void()> cancel;
        Clock::time_point deadline;
        bool expired = false;
    };

    void arm();

    boost::asio::steady_timer m_timer;
    std::shared_ptr<State> m_state;
    const std::chrono::milliseconds m_grace;
    const std::size_t m_bytesPerSecond;
    Clock::time_point m_end;
};

} // namespace server
