/*
 * Begins and ends a transaction on the thread's connection and tells StorageAttempt of the steps.
 * m_open records whether the destructor still has a rollback to send.
 */
#include "transaction.h"

#include "lostconnection.h"
#include "sqlstatement.h"
#include "storage.h"

#include <QSqlQuery>

namespace server {

Transaction::Transaction(const Database &database, Mode mode)
    : m_connection(database.connection()), m_storage(database.storage())
{
    // Taken before the transaction begins, so that the wait for the turn happens with no
    // transaction open.
    if (mode == Mode::Write)
        m_turn.emplace(database);
    Statement::run(m_connection, m_storage.beginTransaction(mode == Mode::Write), Effect::Reads);
    m_open = true;
    StorageAttempt::transactionBegun(m_connection.driver());
}

void Transaction::lockTable(const QString &table) const
{
    m_storage.lockTable(m_connection, table);
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    QSqlQuery(m_connection).exec(QStringLiteral("ROLLBACK"));
    StorageAttempt::transactionEnded(m_connection.driver());
}

void Transaction::commit()
{
    StorageAttempt::committing(m_connection.driver());
    // If this raises, m_open is still true and the destructor sends the rollback.
    Statement::run(m_connection, QStringLiteral("COMMIT"), Effect::Changes);
    m_open = false;
    m_turn.reset();
}

void Transaction::rollback()
{
    // Cleared first, so that the destructor sends no second ROLLBACK if the one below raises.
    m_open = false;
    StorageAttempt::transactionEnded(m_connection.driver());
    Statement::run(m_connection, QStringLiteral("ROLLBACK"), Effect::Reads);
    m_turn.reset();
}

} // namespace server
