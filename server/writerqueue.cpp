/*
 * Hands the turn to write to one thread at a time, in order of arrival. enter() takes a free turn
 * or sleeps on a Waiter in the queue; leave() passes the turn to the front Waiter, or frees it
 * when none waits. One mutex guards the holder, the depth, the queue and the statistics. WriteTurn
 * ties a turn to a scope.
 */
#include "writerqueue.h"

#include "database.h"
#include "sqlstatement.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace server {

void WriterQueue::enter(std::chrono::milliseconds waitLimit)
{
    const Qt::HANDLE self = QThread::currentThreadId();
    QMutexLocker locker(&m_lock);
    if (m_holder == self) {
        ++m_depth;
        return;
    }
    const Clock::time_point arrived = Clock::now();
    if (m_holder) {
        // The Waiter lives on this thread's stack, so its pointer must be out of the deque before
        // enter() ends: leave() pops it on admission, and the timeout path erases it.
        Waiter waiter{self, {}, false};
        m_waiters.push_back(&waiter);
        const QDeadlineTimer deadline(waitLimit);
        while (!waiter.isAdmitted) {
            // A timeout counts only if leave() has not admitted this thread meanwhile. Otherwise
            // the turn is already its own, and giving up would leave it held for good.
            if (!waiter.admitted.wait(&m_lock, deadline) && !waiter.isAdmitted) {
                m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), &waiter));
                locker.unlock();
                raiseStorageError(
                    QStringLiteral("The project database is locked: no turn to write came within %1 ms")
                        .arg(waitLimit.count()));
            }
        }
    }
    m_holder = self;
    m_depth = 1;
    m_heldSince = Clock::now();
    m_statistics.longestWait =
        std::max<std::chrono::nanoseconds>(m_statistics.longestWait, m_heldSince - arrived);
}

void WriterQueue::leave()
{
    QMutexLocker locker(&m_lock);
    if (--m_depth > 0)
        return;
    ++m_statistics.turns;
    m_statistics.held += Clock::now() - m_heldSince;
    m_holder = nullptr;
    if (m_waiters.empty())
        return;
    // The turn passes straight to the first waiter, so that no thread arriving now can take it.
    Waiter *next = m_waiters.front();
    m_waiters.pop_front();
    m_holder = next->thread;
    next->isAdmitted = true;
    next->admitted.wakeOne();
}

int WriterQueue::waiting() const
{
    QMutexLocker locker(&m_lock);
    return int(m_waiters.size());
}

WriterQueue::Statistics WriterQueue::statistics() const
{
    QMutexLocker locker(&m_lock);
    return m_statistics;
}

WriteTurn::WriteTurn(const Database &database) : m_queue(database.writers())
{
    if (m_queue)
        m_queue->enter(database.settings().writeWait);
}

WriteTurn::~WriteTurn()
{
    release();
}

void WriteTurn::release()
{
    // Clearing m_queue makes a release() followed by the destructor leave only once.
    if (m_queue)
        std::exchange(m_queue, nullptr)->leave();
}

} // namespace server
