#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace server {

struct EndpointLimits;

// The open connections of a listener with their client addresses; used on the listener's thread
// only. A connection is seated while it is open and is busy while a call of it runs, so that a
// stop can close the others at once.
class ConnectionTable
{
public:
    struct Seat
    {
        std::string address;
        bool busy = false;
        // Closes the connection's socket; ends whatever the connection waits for.
        std::function<void()> close;
    };
    using SeatHandle = std::shared_ptr<Seat>;

    explicit ConnectionTable(const EndpointLimits &limits);

    // A seat for a new connection from the address, or none when that would pass a limit.
    SeatHandle admit(const std::string &address);
    void leave(const SeatHandle &seat);
    bool empty() const { return m_seats.empty(); }
    // Called whenever the last connection has left.
    void setOnEmpty(std::function<void()> onEmpty) { m_onEmpty = std::move(onEmpty); }

    void closeIdle();
    void closeAll();

private:
    void closeWhere(const std::function<bool(const Seat &)> &which);

    const EndpointLimits &m_limits;
    std::list<SeatHandle> m_seats;
    std::unordered_map<std::string, int> m_perAddress;
    std::function<void()> m_onEmpty;
};

} // namespace server
