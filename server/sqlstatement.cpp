#include "sqlstatement.h"

#include "database.h"
#include "lostconnection.h"
#include "sqlitestatement.h"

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

// The database's reason and the driver's, without what follows the first line of the database's
// (PostgreSQL details a failed constraint with the values that broke it).
QString failureOf(const QSqlError &error)
{
    const QString reason = error.databaseText().section(u'\n', 0, 0).trimmed();
    return reason.isEmpty() ? error.driverText() : reason + u' ' + error.driverText();
}

// True when a statement's failure left the connection unusable: the driver holds none any more,
// or the database server ended the session (SQLSTATE class 08, or 57P01 to 57P03 as at a restart
// or a stop), after which the driver may still take the connection for a good one.
bool connectionLost(const QSqlDatabase &connection, const QSqlError &error)
{
    if (!connection.isOpen())
        return true;
    const QString state = error.nativeErrorCode();
    return state.startsWith(QLatin1StringView("08")) || state == QLatin1StringView("57P01") ||
           state == QLatin1StringView("57P02") || state == QLatin1StringView("57P03");
}

// The kept statement of that text, or a new one prepared on the connection.
QSqlQuery prepared(const QSqlDatabase &connection, const QString &sql, PreparedStatements *kept)
{
    if (std::optional<QSqlQuery> query = kept ? kept->take(sql) : std::nullopt)
        return *std::move(query);
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        raiseFailure(connection, query.lastError(),
                     QStringLiteral("The project database cannot prepare \"%1\": ").arg(statementHead(sql)));
    return query;
}

} // namespace

void raiseFailure(QSqlDatabase connection, const QSqlError &error, const QString &doing)
{
    const QString description = doing + failureOf(error);
    if (connectionLost(connection, error)) {
        connection.close();
        throw LostConnection(description);
    }
    raiseStorageError(description);
}

void raiseUnstorableText(qsizetype position, const QString &sql)
{
    raiseStorageError(
        QStringLiteral("The project database cannot store value %1 of \"%2\": a text holding U+0000")
            .arg(position + 1)
            .arg(statementHead(sql)));
}

PreparedStatements::PreparedStatements() = default;

PreparedStatements::~PreparedStatements() = default;

void PreparedStatements::clear()
{
    m_kept.clear();
    m_libpqNames.clear();
    m_sqlite.clear();
}

std::unique_ptr<SqliteStatement> &PreparedStatements::sqliteStatement(const char *sql)
{
    return m_sqlite[sql];
}

std::optional<QSqlQuery> PreparedStatements::take(const QString &sql)
{
    const auto kept = m_kept.find(sql);
    if (kept == m_kept.end())
        return std::nullopt;
    std::optional<QSqlQuery> query(std::move(kept->second));
    m_kept.erase(kept);
    return query;
}

void PreparedStatements::keep(const QString &sql, QSqlQuery query)
{
    m_kept.insert_or_assign(sql, std::move(query));
}

Statement::Statement(const QSqlDatabase &connection, const QString &sql, Effect effect)
    : m_connection(connection), m_effect(effect), m_kept(Database::preparedStatements(connection)),
      m_query(prepared(connection, sql, m_kept)), m_sql(sql)
{}

Statement::~Statement()
{
    if (!m_kept)
        return;
    // Done with its results, the statement holds no read snapshot while it is kept.
    m_query.finish();
    m_kept->keep(m_sql, std::move(m_query));
}

void Statement::run(const QSqlDatabase &connection, const QString &sql, Effect effect)
{
    QSqlQuery query(connection);
    StorageAttempt::sent(connection.driver(), effect);
    if (!query.exec(sql))
        raiseFailure(connection, query.lastError(),
                     QStringLiteral("The project database failed on \"%1\": ").arg(statementHead(sql)));
}

void Statement::bindAll(std::span<const QVariant> values)
{
    int position = 0;
    for (const QVariant &value : values) {
        const bool text = value.typeId() == QMetaType::QString;
        if (text && value.toString().contains(QChar(0)))
            raiseUnstorableText(position, m_sql);
        // A null QString would be bound as NULL; text columns hold "" instead.
        const bool nullText = text && value.toString().isNull();
        m_query.bindValue(position, nullText ? QVariant(QStringLiteral("")) : value);
        ++position;
    }
}

bool Statement::tryExecAll(std::span<const QVariant> values)
{
    bindAll(values);
    StorageAttempt::sent(m_connection.driver(), m_effect);
    return m_query.exec();
}

Statement &Statement::execAll(std::span<const QVariant> values)
{
    if (!tryExecAll(values))
        raiseFailure(m_connection, m_query.lastError(),
                     QStringLiteral("The project database failed on \"%1\": ").arg(statementHead(m_sql)));
    return *this;
}

QString Statement::failure() const
{
    return failureOf(m_query.lastError());
}

bool Statement::tryExec(std::initializer_list<QVariant> values)
{
    return tryExecAll({values.begin(), values.size()});
}

Statement &Statement::exec(std::initializer_list<QVariant> values)
{
    return execAll({values.begin(), values.size()});
}

Statement &Statement::exec(const QList<QVariant> &values)
{
    return execAll(values);
}

bool Statement::next()
{
    if (m_query.next())
        return true;
    // QSqlQuery::next answers False for a failed step too, telling the two apart only by its error.
    if (m_query.lastError().isValid())
        raiseFailure(m_connection, m_query.lastError(),
                     QStringLiteral("The project database failed reading the rows of \"%1\": ")
                         .arg(statementHead(m_sql)));
    return false;
}

QVariant Statement::scalar(std::initializer_list<QVariant> values)
{
    exec(values);
    QVariant first = next() ? m_query.value(0) : QVariant();
    m_query.finish();
    return first;
}

} // namespace server
