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

// Statements that change nothing stored wherever they run: reads, and transaction control
// short of COMMIT. The texts are the program's own and begin with their keyword.
bool changesNothing(const QString &sql)
{
    for (const QLatin1StringView keyword : {QLatin1StringView("SELECT"), QLatin1StringView("SET "),
                                            QLatin1StringView("SHOW"), QLatin1StringView("BEGIN"),
                                            QLatin1StringView("ROLLBACK")})
        if (sql.startsWith(keyword, Qt::CaseInsensitive))
            return true;
    return false;
}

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

void StorageAttempt::sent(const QSqlDriver *driver, const QString &sql)
{
    if (!currentAttempt || currentAttempt->m_mayHaveChanged)
        return;
    const bool commit = sql.startsWith(QLatin1StringView("COMMIT"), Qt::CaseInsensitive);
    if (commit || (!changesNothing(sql) &&
                   std::find(inTransaction.begin(), inTransaction.end(), driver) == inTransaction.end()))
        for (StorageAttempt *attempt = currentAttempt; attempt; attempt = attempt->m_outer)
            attempt->m_mayHaveChanged = true;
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
