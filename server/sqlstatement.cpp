#include "sqlstatement.h"

#include "automation/automationerror.h"

#include <QSqlError>

namespace server {

void raiseStorageError(const QString &description)
{
    throw automation::AutomationError(automation::error::GenericFailure, description,
                                      QStringLiteral("W2MPDMProject.Database"));
}

namespace {

// The first words of a statement, enough to say which one failed without its values.
QString statementHead(const QString &sql)
{
    const QString simplified = sql.simplified();
    return simplified.size() <= 60 ? simplified : simplified.left(60) + QStringLiteral("...");
}

} // namespace

Statement::Statement(const QSqlDatabase &connection, const QString &sql) : m_query(connection), m_sql(sql)
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        raiseStorageError(QStringLiteral("The project database cannot prepare \"%1\": %2")
                              .arg(statementHead(m_sql), m_query.lastError().text()));
}

void Statement::run(const QSqlDatabase &connection, const QString &sql)
{
    QSqlQuery query(connection);
    if (!query.exec(sql))
        raiseStorageError(QStringLiteral("The project database failed on \"%1\": %2")
                              .arg(statementHead(sql), query.lastError().text()));
}

void Statement::bindAll(std::initializer_list<QVariant> values)
{
    int position = 0;
    for (const QVariant &value : values) {
        // A null QString would be bound as NULL; text columns hold "" instead.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        m_query.bindValue(position++, nullText ? QVariant(QStringLiteral("")) : value);
    }
}

bool Statement::tryExec(std::initializer_list<QVariant> values)
{
    bindAll(values);
    return m_query.exec();
}

Statement &Statement::exec(std::initializer_list<QVariant> values)
{
    if (!tryExec(values))
        raiseStorageError(QStringLiteral("The project database failed on \"%1\": %2")
                              .arg(statementHead(m_sql), m_query.lastError().text()));
    return *this;
}

QVariant Statement::scalar(std::initializer_list<QVariant> values)
{
    exec(values);
    QVariant first = m_query.next() ? m_query.value(0) : QVariant();
    m_query.finish();
    return first;
}

} // namespace server
