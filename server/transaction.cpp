#include "transaction.h"

#include "sqlstatement.h"

#include <QSqlQuery>

namespace server {

Transaction::Transaction(const Database &database, Mode mode)
    : m_connection(database.connection()), m_dialect(database.dialect())
{
    if (mode == Mode::Write)
        m_turn.emplace(database);
    const bool immediate = mode == Mode::Write && m_dialect == Dialect::Sqlite;
    Statement::run(m_connection, immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        QSqlQuery(m_connection).exec(QStringLiteral("ROLLBACK"));
}

void Transaction::commit()
{
    Statement::run(m_connection, QStringLiteral("COMMIT"));
    m_open = false;
    m_turn.reset();
}

void Transaction::rollback()
{
    m_open = false;
    Statement::run(m_connection, QStringLiteral("ROLLBACK"));
    m_turn.reset();
}

} // namespace server
