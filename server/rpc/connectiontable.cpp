/*
 * Counts open connections, in all and for each address, against the limits. admit hands out a
 * shared seat, which the connection gives back through leave; the connection puts its own closing
 * function into the seat, and closeIdle and closeAll reach the socket through it. Closing a seat
 * does not remove it: it stays counted until leave.
 */
#include "connectiontable.h"

#include "rpcendpoint.h"

#include <algorithm>

namespace server {

ConnectionTable::ConnectionTable(const EndpointLimits &limits) : m_limits(limits) {}

ConnectionTable::SeatHandle ConnectionTable::admit(const std::string &address)
{
    int &fromAddress = m_perAddress[address];
    if (int(m_seats.size()) >= m_limits.connections || fromAddress >= m_limits.connectionsPerAddress) {
        // The lookup above created the entry for an address not yet seated; a refusal must not
        // leave it behind.
        if (fromAddress == 0)
            m_perAddress.erase(address);
        return {};
    }
    ++fromAddress;
    auto seat = std::make_shared<Seat>();
    seat->address = address;
    m_seats.push_back(seat);
    return seat;
}

void ConnectionTable::leave(const SeatHandle &seat)
{
    const auto found = std::find(m_seats.begin(), m_seats.end(), seat);
    // A seat that already left is not counted down twice.
    if (found == m_seats.end())
        return;
    m_seats.erase(found);
    const auto count = m_perAddress.find(seat->address);
    if (count != m_perAddress.end() && --count->second == 0)
        m_perAddress.erase(count);
    // Other holders of the handle may outlive the connection, whose stream the function refers to.
    seat->close = nullptr;
    // Runs last, when the list and the counts are already up to date.
    if (m_seats.empty() && m_onEmpty)
        m_onEmpty();
}

void ConnectionTable::closeWhere(const std::function<bool(const Seat &)> &which)
{
    // Closing completes the connection's pending operation later, never here, so the list does
    // not change while it is walked.
    for (const SeatHandle &seat : m_seats) {
        if (seat->close && which(*seat))
            seat->close();
    }
}

void ConnectionTable::closeIdle()
{
    closeWhere([](const Seat &seat) { return !seat.busy; });
}

void ConnectionTable::closeAll()
{
    closeWhere([](const Seat &) { return true; });
}

} // namespace server
