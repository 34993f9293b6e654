#include "libpqwrite.h"

#include <QSqlDriver>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace server {

namespace {

PGconn *libpqConnection(const QSqlDatabase &connection)
{
    const QSqlDriver *driver = connection.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    // The driver names the handle after the struct behind libpq's PGconn.
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

QByteArray parameterText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    return value.toString().toUtf8();
}

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};

} // namespace

bool writesThroughLibpq(const QSqlDatabase &connection, const QString &sql)
{
    if (connection.driverName() != QLatin1StringView("QPSQL"))
        return false;
    const bool write = sql.startsWith(QLatin1StringView("INSERT"), Qt::CaseInsensitive) ||
                       sql.startsWith(QLatin1StringView("UPDATE"), Qt::CaseInsensitive) ||
                       sql.startsWith(QLatin1StringView("DELETE"), Qt::CaseInsensitive);
    return write && !sql.contains(QLatin1StringView("RETURNING"), Qt::CaseInsensitive);
}

QByteArray numberedPlaceholders(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    QByteArray numbered;
    numbered.reserve(text.size() * 2);
    int placeholder = 0;
    for (const char c : text) {
        if (c == '?') {
            numbered += '$';
            numbered += QByteArray::number(++placeholder);
        } else {
            numbered += c;
        }
    }
    return numbered;
}

LibpqOutcome runThroughLibpq(const QSqlDatabase &connection, const QByteArray &numberedSql,
                             std::span<const QVariant> values)
{
    PGconn *pg = libpqConnection(connection);
    if (!pg)
        return {false, 0,
                QSqlError(QStringLiteral("QPSQL: no libpq connection"), {}, QSqlError::ConnectionError)};
    std::vector<QByteArray> texts;
    std::vector<const char *> parameters;
    texts.reserve(values.size());
    parameters.reserve(values.size());
    for (const QVariant &value : values) {
        if (!value.isValid() || value.isNull()) {
            parameters.push_back(nullptr);
            continue;
        }
        texts.push_back(parameterText(value));
        parameters.push_back(texts.back().constData());
    }
    const std::unique_ptr<PGresult, ResultDeleter> result(PQexecParams(
        pg, numberedSql.constData(), int(parameters.size()), nullptr, parameters.data(), nullptr, nullptr, 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return {true, QByteArray(PQcmdTuples(result.get())).toInt(), {}};
    const char *state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    const char *message = result ? PQresultErrorMessage(result.get()) : PQerrorMessage(pg);
    return {false, 0,
            QSqlError(QStringLiteral("QPSQL: Unable to run the statement"), QString::fromUtf8(message),
                      QSqlError::StatementError, QString::fromLatin1(state ? state : ""))};
}

} // namespace server
