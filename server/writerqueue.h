#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <chrono>
#include <deque>

namespace server {

class Database;

// The writers of one database in this process, let in one at a time in the order they came.
// SQLite lets one connection at a time hold a file's write lock; the others sleep in its busy
// handler, which is not woken when the lock frees and lets a late comer overtake. A writer that
// waits here instead starts its write only when no other thread of the process holds the lock.
// The thread holding the turn may take it again (a write inside its own write transaction).
class WriterQueue
{
public:
    // What the turns have cost since the queue was made.
    struct Statistics
    {
        quint64 turns = 0;
        std::chrono::nanoseconds held{};
        std::chrono::nanoseconds longestWait{};
    };

    // Waits for the calling thread's turn; after waitLimit it gives up its place and raises the
    // storage error of a lock that did not come free.
    void enter(std::chrono::milliseconds waitLimit);
    // Ends the calling thread's turn and lets the first writer waiting in.
    void leave();
    // How many writers wait for their turn, not counting the one that holds it.
    int waiting() const;
    Statistics statistics() const;

private:
    using Clock = std::chrono::steady_clock;

    struct Waiter
    {
        Qt::HANDLE thread;
        QWaitCondition admitted;
        bool isAdmitted = false;
    };

    mutable QMutex m_lock;
    std::deque<Waiter *> m_waiters;
    Qt::HANDLE m_holder = nullptr;
    int m_depth = 0;
    Clock::time_point m_heldSince;
    Statistics m_statistics;
};

// The calling thread's turn to write to a database, from construction until release() or the
// end of the guard. A database without a writer queue (PostgreSQL) gives no turn to wait for.
class WriteTurn
{
public:
    explicit WriteTurn(const Database &database);
    ~WriteTurn();
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

    void release();

private:
    WriterQueue *m_queue;
};

} // namespace server
