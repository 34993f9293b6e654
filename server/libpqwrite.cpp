/*
 * Runs statements on the libpq connection beneath a QtSql one and reports success or failure in a
 * LibpqOutcome instead of raising. writesThroughLibpq tells which statements qualify and
 * numberedPlaceholders rewrites their text; then runThroughLibpq sends the values as text, or
 * runBinaryThroughLibpq sends them in binary form and can hand back rows. The caller keeps the
 * prepared name between runs and must pair it with the same connection and the same statement,
 * because a name that is not empty is taken as already prepared.
 */
#include "libpqwrite.h"

#include <QSqlDriver>

#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace server {

namespace {

// Answers nullptr unless the driver's handle has one of the two type names. With no driver the
// QVariant is invalid and its type name null, which qstrcmp accepts and which matches neither.
PGconn *libpqConnection(const QSqlDatabase &connection)
{
    const QSqlDriver *driver = connection.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    // The driver names the handle after the struct behind libpq's PGconn.
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    // constData() gives the address of the pointer stored in the QVariant, hence the extra
    // dereference.
    return *static_cast<PGconn *const *>(handle.constData());
}

// A Boolean would turn into "true" or "false" through toString(); PostgreSQL reads "1" and "0" for
// integer and boolean columns alike.
QByteArray parameterText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    return value.toString().toUtf8();
}

// Lets unique_ptr free a result on each way out, the early returns included.
struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};

// Names of prepared writes differ across all connections of the process.
std::atomic<quint64> preparedWrites{0};

// The failure of a step, with the database's reason and SQLSTATE as QtSql would give them.
LibpqOutcome failed(PGconn *pg, const PGresult *result)
{
    // With no result at all, the reason is taken from the connection and the SQLSTATE stays empty.
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = result ? PQresultErrorMessage(result) : PQerrorMessage(pg);
    return {false, 0,
            QSqlError(QStringLiteral("QPSQL: Unable to run the statement"), QString::fromUtf8(message),
                      QSqlError::StatementError, QString::fromLatin1(state ? state : ""))};
}

// Marked as a connection error, unlike the statement errors of failed(), since nothing was sent.
LibpqOutcome noConnection()
{
    return {false, 0, QSqlError(QStringLiteral("QPSQL: no libpq connection"), {}, QSqlError::ConnectionError)};
}

// Copies what it needs and leaves the result to the caller to free. PQcmdTuples gives the count as
// text: "300" becomes 300, and the empty text of a command that counts no rows becomes 0.
LibpqOutcome outcomeOf(PGconn *pg, PGresult *result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return {true, QByteArray(PQcmdTuples(result)).toInt(), {}};
    return failed(pg, result);
}

// Prepares the statement under a new name unless preparedName holds one already (then set to
// the new name); the failure when preparing fails.
std::optional<LibpqOutcome> prepareOnce(PGconn *pg, const QByteArray &numberedSql, int count, const Oid *types,
                                        QByteArray &preparedName)
{
    if (!preparedName.isEmpty())
        return std::nullopt;
    // The counter rises before use, so the first name is pdm_write_1 and none comes twice in the
    // process. The prefix differs from the pdm_statement_ of libpqstatement.cpp, so names from
    // both can live on one connection.
    const QByteArray name = QByteArrayLiteral("pdm_write_") + QByteArray::number(++preparedWrites);
    const std::unique_ptr<PGresult, ResultDeleter> prepared(
        PQprepare(pg, name.constData(), numberedSql.constData(), count, types));
    if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        return failed(pg, prepared.get());
    // Set after success alone, so that a failed preparation does not leave a name the database
    // does not know.
    preparedName = name;
    return std::nullopt;
}

} // namespace

bool writesThroughLibpq(const QSqlDatabase &connection, const QString &sql)
{
    if (connection.driverName() != QLatin1StringView("QPSQL"))
        return false;
    // The text must begin with the keyword itself, in either case: one that starts with a space or
    // with WITH answers false.
    const bool write = sql.startsWith(QLatin1StringView("INSERT"), Qt::CaseInsensitive) ||
                       sql.startsWith(QLatin1StringView("UPDATE"), Qt::CaseInsensitive) ||
                       sql.startsWith(QLatin1StringView("DELETE"), Qt::CaseInsensitive);
    // RETURNING is looked for anywhere in the text, so even a column name containing it makes the
    // answer false.
    return write && !sql.contains(QLatin1StringView("RETURNING"), Qt::CaseInsensitive);
}

// "VALUES (?, ?)" becomes "VALUES ($1, $2)". Going byte by byte is sound in UTF-8, where no byte
// of a longer character equals "?".
QByteArray numberedPlaceholders(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    QByteArray numbered;
    // Room for the added digits; a guess that saves regrowing, not a limit.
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
                             std::span<const QVariant> values, QByteArray &preparedName, bool prepare)
{
    PGconn *pg = libpqConnection(connection);
    if (!pg)
        return noConnection();
    // Owns the converted bytes until the statement has run, as parameters holds just pointers into
    // them.
    std::vector<QByteArray> texts;
    std::vector<const char *> parameters;
    texts.reserve(values.size());
    parameters.reserve(values.size());
    for (const QVariant &value : values) {
        // A null pointer is how libpq takes NULL. Nothing is added to texts for it, so the two
        // vectors may differ in length; an empty text that is not null still goes as an empty
        // text.
        if (!value.isValid() || value.isNull()) {
            parameters.push_back(nullptr);
            continue;
        }
        texts.push_back(parameterText(value));
        parameters.push_back(texts.back().constData());
    }
    const int count = int(parameters.size());
    if (prepare) {
        // No types are given, so the database infers each one from the statement.
        if (std::optional<LibpqOutcome> failure = prepareOnce(pg, numberedSql, count, nullptr, preparedName))
            return *failure;
    }
    // The null lengths and formats mean zero-terminated text for each parameter, and the final 0
    // asks for answers as text. PQexecParams leaves no prepared statement behind under a name.
    const std::unique_ptr<PGresult, ResultDeleter> result(
        prepare ? PQexecPrepared(pg, preparedName.constData(), count, parameters.data(), nullptr, nullptr, 0)
                : PQexecParams(pg, numberedSql.constData(), count, nullptr, parameters.data(), nullptr, nullptr, 0));
    return outcomeOf(pg, result.get());
}

LibpqOutcome runBinaryThroughLibpq(const QSqlDatabase &connection, const QByteArray &numberedSql,
                                   std::span<const LibpqBinaryParameter> parameters, QByteArray &preparedName,
                                   const std::function<void(std::span<const QByteArrayView>)> &eachRow)
{
    PGconn *pg = libpqConnection(connection);
    if (!pg)
        return noConnection();
    // The three vectors run in step, one entry per parameter; the values point into the caller's
    // bytes, which must outlive the run.
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<Oid> types;
    for (const LibpqBinaryParameter &parameter : parameters) {
        values.push_back(parameter.bytes.constData());
        lengths.push_back(int(parameter.bytes.size()));
        types.push_back(parameter.typeOid);
    }
    const int count = int(parameters.size());
    // Unlike the text form this passes the types, since binary bytes have a meaning just together
    // with their type.
    if (std::optional<LibpqOutcome> failure = prepareOnce(pg, numberedSql, count, types.data(), preparedName))
        return *failure;
    // Format 1, binary, for each parameter; the last argument below asks for binary columns as
    // well.
    const std::vector<int> binary(parameters.size(), 1);
    const std::unique_ptr<PGresult, ResultDeleter> result(
        PQexecPrepared(pg, preparedName.constData(), count, values.data(), lengths.data(), binary.data(), 1));
    // Rows are handed out just for a successful query; a failure skips the callback and is
    // reported at the end.
    if (eachRow && result && PQresultStatus(result.get()) == PGRES_TUPLES_OK) {
        // Filled anew for each row with views into the result, so the callback must copy what it
        // wants to keep. A NULL column looks like an empty one, with length 0.
        std::vector<QByteArrayView> columns(std::size_t(PQnfields(result.get())));
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            for (int column = 0; column < int(columns.size()); ++column)
                columns[std::size_t(column)] = QByteArrayView(PQgetvalue(result.get(), row, column),
                                                              PQgetlength(result.get(), row, column));
            eachRow(columns);
        }
    }
    // For a query the count is the number of rows answered, whether or not a callback took them.
    return outcomeOf(pg, result.get());
}

} // namespace server
