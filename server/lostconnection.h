#pragma once

#include "automation/automationerror.h"

#include <QString>

#include <vector>

class QSqlDriver;

namespace server {

// The storage error (0x80004005, source "W2MPDMProject.Database") of a statement whose
// connection the database server ended, as PostgreSQL does to every connection when it restarts
// or stops. The driver then holds no connection, and the next use of the database on the thread
// opens a new one.
class LostConnection : public automation::AutomationError
{
public:
    explicit LostConnection(const QString &failure);
};

// What a statement may do to what the database stores, as the code that sends it marks it: a
// statement that Reads changes nothing stored (a query, a lock, transaction control short of
// COMMIT, a setting of the connection) and may be sent again after its connection was lost; any
// other Changes it.
enum class Effect
{
    Reads,
    Changes
};

// What the work under way on this thread has sent to the database that may have changed it,
// from construction to the end of the object: a COMMIT, or a statement marked Effect::Changes
// outside a transaction begun during the attempt, counts from the moment it is sent, whether or
// not its answer comes back. Statements and transactions report themselves through the static
// members, to the innermost attempt on their thread and those around it; without a
// StorageAttempt on the thread nothing is recorded.
class StorageAttempt
{
public:
    StorageAttempt();
    ~StorageAttempt();
    StorageAttempt(const StorageAttempt &) = delete;
    StorageAttempt &operator=(const StorageAttempt &) = delete;

    bool mayHaveChanged() const { return m_mayHaveChanged; }

    // A statement of that effect is about to be sent on the connection of that driver.
    static void sent(const QSqlDriver *driver, Effect effect);
    // A transaction began on the connection of that driver, or ended there without a COMMIT.
    static void transactionBegun(const QSqlDriver *driver);
    static void transactionEnded(const QSqlDriver *driver);
    // A transaction's COMMIT is about to be sent on the connection of that driver: it ends there,
    // and what it did may be stored from now on.
    static void committing(const QSqlDriver *driver);

private:
    // The attempt, this one or one around it, during which a transaction began on the connection
    // of that driver and is still open; nullptr for none.
    StorageAttempt *holdingTransaction(const QSqlDriver *driver);

    bool m_mayHaveChanged = false;
    // The drivers of the connections whose transactions began during this attempt and are open.
    std::vector<const QSqlDriver *> m_transactions;
    StorageAttempt *m_outer;
};

// The error raised for a connection lost after the work may have changed the database: the
// work is not run again, as that could do it twice.
[[noreturn]] void raiseLostAfterChange(const LostConnection &lost);

// Runs the work and answers what it answers. When it raises LostConnection having sent nothing
// that may have changed the database (outside its transactions it sent only statements marked
// Effect::Reads, and each of its transactions failed before its COMMIT was sent), it runs once
// more, on a new connection; a second loss is raised as it is.
// A loss after a possible change raises raiseLostAfterChange's error.
template <class Work> auto retryOnceOnLostConnection(const Work &work) -> decltype(work())
{
    for (int attempt = 1;; ++attempt) {
        const StorageAttempt sent;
        try {
            return work();
        } catch (const LostConnection &lost) {
            if (sent.mayHaveChanged())
                raiseLostAfterChange(lost);
            if (attempt > 1)
                throw;
        }
    }
}

} // namespace server
