#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// Bytes held in memory for the clients, bounded in all and for each client address, so that
// one address cannot take the room of the others. Safe from any thread.
class ByteBudget
{
public:
    ByteBudget(std::size_t total, std::size_t perAddress) : m_total(total), m_perAddress(perAddress) {}

    // Takes the bytes for the address; False, taking nothing, when that would pass a bound.
    bool take(const std::string &address, std::size_t bytes);
    // Takes the bytes whatever the bounds: for memory that is held already.
    void charge(const std::string &address, std::size_t bytes);
    void give(const std::string &address, std::size_t bytes);
    // True while neither the address nor all of them have reached their bound.
    bool hasRoom(const std::string &address) const;

private:
    const std::size_t m_total;
    const std::size_t m_perAddress;
    mutable std::mutex m_mutex;
    std::size_t m_held = 0;
    std::unordered_map<std::string, std::size_t> m_byAddress;
};

// What one connection holds of a budget, given back when it goes.
class BudgetShare
{
public:
    BudgetShare(ByteBudget &budget, std::string address) : m_budget(&budget), m_address(std::move(address)) {}
    ~BudgetShare() { release(); }
    BudgetShare(BudgetShare &&other) noexcept;
    BudgetShare &operator=(BudgetShare &&) = delete;
    BudgetShare(const BudgetShare &) = delete;

    // Takes that many bytes more; False, taking nothing, when the budget has no room for them.
    bool grow(std::size_t bytes);
    // Takes that many bytes more whatever the bounds.
    void charge(std::size_t bytes);
    void release();
    std::size_t bytes() const { return m_bytes; }

private:
    ByteBudget *m_budget;
    std::string m_address;
    std::size_t m_bytes = 0;
};

} // namespace server
