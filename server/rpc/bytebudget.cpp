/*
 * Keeps a running total of bytes and a count for each address, and changes both under one mutex so
 * that they agree. A BudgetShare adds to the budget through grow or charge and remembers the sum
 * in m_bytes, which release hands back in one piece. The share itself takes no lock, as the mutex
 * guards the budget alone.
 */
#include "bytebudget.h"

#include <algorithm>
#include <utility>

namespace server {

bool ByteBudget::take(const std::string &address, std::size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_byAddress.find(address);
    const std::size_t fromAddress = found == m_byAddress.end() ? 0 : found->second;
    // With a total of 100 and 70 held, a bound of 50 for each address and 30 held by this one, 20
    // bytes pass both tests and 21 fail the second.
    if (bytes > m_total - m_held || bytes > m_perAddress - std::min(fromAddress, m_perAddress))
        return false;
    m_held += bytes;
    m_byAddress[address] += bytes;
    return true;
}

void ByteBudget::charge(const std::string &address, std::size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_held += bytes;
    m_byAddress[address] += bytes;
}

void ByteBudget::give(const std::string &address, std::size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_byAddress.find(address);
    if (found == m_byAddress.end())
        return;
    // Never gives back more than the address holds, so neither count wraps below zero.
    const std::size_t given = std::min(bytes, found->second);
    m_held -= given;
    found->second -= given;
    // Without this the map would keep an entry for every address that ever held bytes.
    if (found->second == 0)
        m_byAddress.erase(found);
}

bool ByteBudget::hasRoom(const std::string &address) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_byAddress.find(address);
    return m_held < m_total && (found == m_byAddress.end() || found->second < m_perAddress);
}

// The count moves with the share: the source is left at 0, so its destructor gives nothing back a
// second time.
BudgetShare::BudgetShare(BudgetShare &&other) noexcept
    : m_budget(other.m_budget), m_address(std::move(other.m_address)),
      m_bytes(std::exchange(other.m_bytes, 0))
{}

bool BudgetShare::grow(std::size_t bytes)
{
    if (!m_budget->take(m_address, bytes))
        return false;
    m_bytes += bytes;
    return true;
}

void BudgetShare::charge(std::size_t bytes)
{
    m_budget->charge(m_address, bytes);
    m_bytes += bytes;
}

void BudgetShare::release()
{
    // The count is set to 0 as it is handed over, so the destructor does nothing after an explicit
    // release.
    if (m_bytes > 0)
        m_budget->give(m_address, std::exchange(m_bytes, 0));
}

} // namespace server
