#pragma once

#include <QtGlobal>

#include <atomic>

namespace automation {

// The memory that the decodes of outside input under way may take together; shared by the
// threads that decode. Each decode takes room from it through its own DecodeBudget.
class DecodeBudgetPool
{
public:
    explicit DecodeBudgetPool(qsizetype bytes) : m_limit(bytes), m_free(bytes) {}
    DecodeBudgetPool(const DecodeBudgetPool &) = delete;
    DecodeBudgetPool &operator=(const DecodeBudgetPool &) = delete;

    qsizetype limit() const { return m_limit; }
    // Takes that much room; False, taking nothing, when less is free.
    bool take(qsizetype bytes);
    void giveBack(qsizetype bytes);

private:
    const qsizetype m_limit;
    std::atomic<qsizetype> m_free;
};

// The memory one decode may take: what its index and its values hold, charged as they are made
// (an estimate of their size, not a count of allocations). Past its own limit, or when the pool
// has no room left, a charge raises AutomationError 7 "Out of memory" saying which. The room
// taken from the pool goes back when the budget ends, so the budget must outlive what the
// decode made from it only as long as that memory is to be counted. Used by one thread.
class DecodeBudget
{
public:
    // pool may be null: then only the budget's own limit holds.
    explicit DecodeBudget(qsizetype limit, DecodeBudgetPool *pool = nullptr) : m_limit(limit), m_pool(pool) {}
    ~DecodeBudget();
    DecodeBudget(const DecodeBudget &) = delete;
    DecodeBudget &operator=(const DecodeBudget &) = delete;

    void charge(qsizetype bytes)
    {
        m_used += bytes;
        if (m_used > m_taken)
            takeMore();
    }
    qsizetype used() const { return m_used; }
    // Forgets what was charged since used() answered `used`: what it was charged for is gone.
    void rewind(qsizetype used) { m_used = used; }
    qsizetype limit() const { return m_limit; }

private:
    void takeMore();

    const qsizetype m_limit;
    DecodeBudgetPool *const m_pool;
    qsizetype m_used = 0;
    // What has been taken from the pool (or allowed without one) so far.
    qsizetype m_taken = 0;
};

} // namespace automation
