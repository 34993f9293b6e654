/*
 * Keeps a stack of StorageAttempt objects per thread, linked through m_outer, with currentAttempt
 * as its innermost end. A driver is listed in m_transactions from transactionBegun until
 * transactionEnded or committing, and changes sent in between are not counted, since they are
 * stored only by a COMMIT. Attempts must end in reverse order of construction, on the thread that
 * made them, or currentAttempt points at the wrong one.
 */
#include "lostconnection.h"

#include <QSqlDriver>

#include <algorithm>
#include <vector>

namespace server {

namespace {

const QString storageSource = QStringLiteral("W2MPDMProject.Database");

// Per thread: the Statement and Transaction that report to it would otherwise need it as a
// parameter through every service, store and Storage between the retrying caller and them.
thread_local StorageAttempt *currentAttempt = nullptr;

} // namespace

LostConnection::LostConnection(const QString &failure)
    : AutomationError(automation::error::GenericFailure,
                      QStringLiteral("The connection to the project database was lost: %1").arg(failure),
                      storageSource)
{}

StorageAttempt::StorageAttempt() : m_outer(currentAttempt)
{
    currentAttempt = this;
}

StorageAttempt::~StorageAttempt()
{
    currentAttempt = m_outer;
}

StorageAttempt *StorageAttempt::holdingTransaction(const QSqlDriver *driver)
{
    for (StorageAttempt *attempt = this; attempt; attempt = attempt->m_outer) {
        if (std::find(attempt->m_transactions.begin(), attempt->m_transactions.end(), driver) !=
            attempt->m_transactions.end())
            return attempt;
    }
    return nullptr;
}

void StorageAttempt::sent(const QSqlDriver *driver, Effect effect)
{
    if (!currentAttempt || currentAttempt->m_mayHaveChanged || effect == Effect::Reads ||
        currentAttempt->holdingTransaction(driver))
        return;
    // Running any of the surrounding attempts again would repeat the change, so all are marked.
    // This is also why a marked innermost attempt allows the early return above: those around it
    // were marked with it.
    for (StorageAttempt *attempt = currentAttempt; attempt; attempt = attempt->m_outer)
        attempt->m_mayHaveChanged = true;
}

void StorageAttempt::committing(const QSqlDriver *driver)
{
    // The transaction must be taken off first: sent() ignores changes on a driver whose
    // transaction is open, so the other order would leave the COMMIT uncounted.
    transactionEnded(driver);
    sent(driver, Effect::Changes);
}

void StorageAttempt::transactionBegun(const QSqlDriver *driver)
{
    if (currentAttempt)
        currentAttempt->m_transactions.push_back(driver);
}

void StorageAttempt::transactionEnded(const QSqlDriver *driver)
{
    StorageAttempt *holder = currentAttempt ? currentAttempt->holdingTransaction(driver) : nullptr;
    if (!holder)
        return;
    holder->m_transactions.erase(
        std::find(holder->m_transactions.begin(), holder->m_transactions.end(), driver));
}

void raiseLostAfterChange(const LostConnection &lost)
{
    // Thrown as a plain AutomationError, so that a surrounding retryOnceOnLostConnection does not
    // catch it and run the work again.
    throw automation::AutomationError(
        lost.number(),
        lost.description() +
            QStringLiteral(" (after the call may have changed the database, so it was not run again)"),
        lost.source());
}

} // namespace server
