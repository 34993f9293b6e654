/*
 * Runs statements through libpq with parameters and answers in binary form. Callers build the
 * parameters with the helpers here and pass them with the statement to runThroughLibpq, which
 * prepares the text the first time, runs it by name and hands the rows to a callback. The prepared
 * name is kept with the connection, while the counter behind the names is shared by the whole
 * process. A failed step is turned into a QSqlError and raised.
 */
#include "libpqstatement.h"

#include "database.h"
#include "sqlstatement.h"

#include <QSqlError>
#include <QtEndian>

#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <vector>

namespace server {

namespace {

// Frees the result however the scope is left, also when a failure is raised or the row callback
// throws.
struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};

// Names of prepared statements differ across all connections of the process.
std::atomic<quint64> preparedStatements{0};

// The failure of a step, with the database's reason and SQLSTATE as QtSql would give them.
QSqlError failureOf(PGconn *pg, const PGresult *result)
{
    // Without a result the reason can be had from the connection alone, and there is no SQLSTATE,
    // which is then left empty.
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = result ? PQresultErrorMessage(result) : PQerrorMessage(pg);
    return QSqlError(QStringLiteral("QPSQL: Unable to run the statement"), QString::fromUtf8(message),
                     QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
}

// A null result, as libpq gives when it cannot make one, counts as a fatal error.
bool succeeded(const PGresult *result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

void appendBinaryWord(QByteArray &out, quint32 word)
{
    const quint32 big = qToBigEndian(word);
    out.append(reinterpret_cast<const char *>(&big), sizeof big);
}

LibpqBinaryParameter binaryInteger(qint32 value)
{
    LibpqBinaryParameter parameter{{}, libpqtype::integer};
    // The cast keeps the two's complement bits, so -2 goes out as the bytes FF FF FF FE.
    appendBinaryWord(parameter.bytes, quint32(value));
    return parameter;
}

LibpqBinaryParameter binaryText(QStringView text, qsizetype position, const QString &sql)
{
    // PostgreSQL text cannot hold U+0000, so it is refused before anything is sent.
    if (text.contains(QChar(0)))
        raiseUnstorableText(position, sql);
    return {text.toUtf8(), libpqtype::text};
}

int runThroughLibpq(const QSqlDatabase &connection, const LibpqStatement &statement,
                    std::span<const LibpqBinaryParameter> parameters, const QString &doing, Effect effect,
                    const std::function<void(std::span<const QByteArrayView>)> &eachRow)
{
    auto *pg = static_cast<PGconn *>(Database::nativeHandle(connection));
    PreparedStatements *kept = Database::preparedStatements(connection);
    QByteArray unkept;
    // A reference, so that the name set after preparing is kept for the next run. Without a store
    // for the connection it goes into unkept and the statement is prepared again on each call.
    QByteArray &preparedName = kept ? kept->libpqName(statement.sql) : unkept;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<Oid> types;
    for (const LibpqBinaryParameter &parameter : parameters) {
        // These point into the caller's parameters, which must stay unchanged until the statement
        // has run.
        values.push_back(parameter.bytes.constData());
        lengths.push_back(int(parameter.bytes.size()));
        types.push_back(parameter.typeOid);
    }
    const int count = int(parameters.size());
    // Noted before the first libpq call, so that a connection lost while preparing is covered too.
    StorageAttempt::sent(connection.driver(), effect);
    if (preparedName.isEmpty()) {
        const QByteArray name =
            QByteArrayLiteral("pdm_statement_") + QByteArray::number(++preparedStatements);
        const std::unique_ptr<PGresult, ResultDeleter> prepared(
            PQprepare(pg, name.constData(), statement.utf8.constData(), count, types.data()));
        if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            raiseFailure(connection, failureOf(pg, prepared.get()), doing);
        // Stored after success alone; a failed preparation leaves the name empty and is tried
        // again next time.
        preparedName = name;
    }
    // Format 1 marks each parameter as binary; the last argument of PQexecPrepared asks for binary
    // answers.
    const std::vector<int> binary(parameters.size(), 1);
    const std::unique_ptr<PGresult, ResultDeleter> result(
        PQexecPrepared(pg, preparedName.constData(), count, values.data(), lengths.data(), binary.data(), 1));
    if (!succeeded(result.get()))
        raiseFailure(connection, failureOf(pg, result.get()), doing);
    // A statement without answered rows reports its count as text, where "3" gives 3 and an empty
    // text gives 0.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return QByteArray(PQcmdTuples(result.get())).toInt();
    std::vector<QByteArrayView> columns(std::size_t(PQnfields(result.get())));
    const int rows = PQntuples(result.get());
    // The views point into the result and the vector is reused for each row, so eachRow must copy
    // what it keeps. A NULL column arrives with length 0, like an empty text. Without a callback
    // the rows are just counted.
    for (int row = 0; eachRow && row < rows; ++row) {
        for (int column = 0; column < int(columns.size()); ++column)
            columns[std::size_t(column)] =
                QByteArrayView(PQgetvalue(result.get(), row, column), PQgetlength(result.get(), row, column));
        eachRow(columns);
    }
    return rows;
}

} // namespace server
