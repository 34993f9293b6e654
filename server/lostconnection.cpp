#include "lostconnection.h"

#include <QSqlDriver>

#include <algorithm>
#include <vector>

namespace server {

namespace {

const QString storageSource = QStringLiteral("W2MPDMProject.Database");

thread_local StorageAttempt *currentAttempt = nullptr;
// The drivers of the connections with a transaction open on this thread.
thread_local std::vector<const QSqlDriver *> inTransaction;

} // namespace

LostConnection::LostConnection(const QString &failure)
    : AutomationError(automation::error::GenericFailure,
                      QStringLiteral("The connection to the project database was lost: %1").arg(failure),
                      storageSource)
{
}

StorageAttempt::StorageAttempt() : m_outer(currentAttempt)
{
    currentAttempt = this;
}

StorageAttempt::~StorageAttempt()
{
    currentAttempt = m_outer;
}

void StorageAttempt::sent(const QSqlDriver *driver, Effect effect)
{
    if (!currentAttempt || currentAttempt->m_mayHaveChanged || effect == Effect::Reads ||
        std::find(inTransaction.begin(), inTransaction.end(), driver) != inTransaction.end())
        return;
    for (StorageAttempt *attempt = currentAttempt; attempt; attempt = attempt->m_outer)
        attempt->m_mayHaveChanged = true;
}

void StorageAttempt::committing(const QSqlDriver *driver)
{
    transactionEnded(driver);
    sent(driver, Effect::Changes);
}

void StorageAttempt::transactionBegun(const QSqlDriver *driver)
{
    inTransaction.push_back(driver);
}

void StorageAttempt::transactionEnded(const QSqlDriver *driver)
{
    if (const auto found = std::find(inTransaction.begin(), inTransaction.end(), driver);
        found != inTransaction.end())
        inTransaction.erase(found);
}

void raiseLostAfterChange(const LostConnection &lost)
{
    throw automation::AutomationError(
        lost.number(),
        lost.description() +
            QStringLiteral(" (after the call may have changed the database, so it was not run again)"),
        lost.source());
}

} // namespace server
