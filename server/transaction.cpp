#include "transaction.h"

#include "lostconnection.h"
#include "sqlstatement.h"

#include <QSqlQuery>

namespace server {

Transaction::Transaction(const Database &database, Mode mode)
    : m_connection(database.connection()), m_dialect(database.dialect())
{
    if (mode == Mode::Write)
        m_turn.emplace(database);
    Statement::run(m_connection, beginTransaction(m_dialect, mode == Mode::Write));
    m_open = true;
    StorageAttempt::transactionBegun(m_connection.driver());
}

void Transaction::lockTable(const QString &table) const
{
    if (const QString lock = tableLock(m_dialect, table); !lock.isEmpty())
        Statement::run(m_connection, lock);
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
    Statement::run(m_connection, QStringLiteral("COMMIT"));
    m_open = false;
    StorageAttempt::transactionEnded(m_connection.driver());
    m_turn.reset();
}

void Transaction::rollback()
{
    m_open = false;
    StorageAttempt::transactionEnded(m_connection.driver());
    Statement::run(m_connection, QStringLiteral("ROLLBACK"));
    m_turn.reset();
}

} // namespace server
