/*
 * Keeps count of the room decodes take from a shared pool. A charge that passes what a budget has
 * already taken ends in takeMore, which checks the budget's own limit and then asks the pool for
 * more; the destructor returns the sum. The pool is one atomic counter, so threads need no lock.
 */
#include "decodebudget.h"

#include "automationerror.h"

#include <algorithm>

namespace automation {

namespace {

// Room is taken from the pool in steps of this much, so that decoding threads seldom meet there.
constexpr qsizetype poolStep = qsizetype(1) << 20;

qsizetype mebibytes(qsizetype bytes)
{
    return bytes >> 20;
}

} // namespace

bool DecodeBudgetPool::take(qsizetype bytes)
{
    // When another thread changes the counter first, the exchange reloads `free`, so the test for
    // enough room runs again on the current value.
    qsizetype free = m_free.load(std::memory_order_relaxed);
    do {
        if (free < bytes)
            return false;
    } while (!m_free.compare_exchange_weak(free, free - bytes, std::memory_order_relaxed));
    return true;
}

void DecodeBudgetPool::giveBack(qsizetype bytes)
{
    m_free.fetch_add(bytes, std::memory_order_relaxed);
}

DecodeBudget::~DecodeBudget()
{
    if (m_pool)
        m_pool->giveBack(m_taken);
}

void DecodeBudget::takeMore()
{
    if (m_used > m_limit)
        throw AutomationError(
            error::OutOfMemory,
            QStringLiteral("The request takes more than %1 MiB to decode, the limit of one request")
                .arg(mebibytes(m_limit)),
            QStringLiteral("JSON"));
    // With 1 MiB taken and 1.5 MiB used, the target is 2 MiB and 1 MiB is asked for. A single
    // charge larger than a step is covered whole, and the target stops at the limit.
    const qsizetype wanted = std::min(m_limit, std::max(m_used, m_taken + poolStep)) - m_taken;
    if (m_pool && !m_pool->take(wanted))
        throw AutomationError(
            error::OutOfMemory,
            QStringLiteral("The server is decoding other requests with all of its %1 MiB for "
                           "them; try again")
                .arg(mebibytes(m_pool->limit())),
            QStringLiteral("JSON"));
    // Counted only after the pool has agreed, so a refused request is not given back by the
    // destructor.
    m_taken += wanted;
}

} // namespace automation
