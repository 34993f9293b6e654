#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace server {

struct EndpointLimits;

// The open connections of a listener with their client addresses, and the memory their request
// bodies may take; used on the listener's thread only. A connection is seated while it is open
// and is busy while a call of it runs, so that a stop can close the others at once.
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

    // Takes room for a body of that many bytes from the budget of all bodies; False when it
    // does not fit.
    bool reserveBody(std::size_t bytes);
    void releaseBody(std::size_t bytes);

private:
    void closeWhere(const std::function<bool(const Seat &)> &which);

    const EndpointLimits &m_limits;
    std::list<SeatHandle> m_seats;
    std::unordered_map<std::string, int> m_perAddress;
    std::size_t m_bodyBytes = 0;
    std::function<void()> m_onEmpty;
};

// Room for one request body, given back when it goes.
class BodyReservation
{
public:
    BodyReservation() = default;
    BodyReservation(ConnectionTable &table, std::size_t bytes) : m_table(&table), m_bytes(bytes) {}
    ~BodyReservation() { release(); }
    BodyReservation(const BodyReservation &) = delete;
    BodyReservation &operator=(const BodyReservation &) = delete;
    BodyReservation &operator=(BodyReservation &&other) noexcept
    {
        release();
        m_table = std::exchange(other.m_table, nullptr);
        m_bytes = other.m_bytes;
        return *this;
    }

    void release()
    {
        if (m_table)
            std::exchange(m_table, nullptr)->releaseBody(m_bytes);
    }

private:
    ConnectionTable *m_table = nullptr;
    std::size_t m_bytes = 0;
};

} // namespace server
