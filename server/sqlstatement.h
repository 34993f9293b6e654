#pragma once

#include "lostconnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

namespace server {

class SqliteStatement;

// Raises the error of a failed storage step (AutomationError 0x80004005, source
// "W2MPDMProject.Database"). The description never holds a bound value.
[[noreturn]] void raiseStorageError(const QString &description);
// Raises the storage error of a text holding U+0000 given as the value at the 0-based position
// of the statement: PostgreSQL's text columns cannot store it, so neither database takes it.
[[noreturn]] void raiseUnstorableText(qsizetype position, const QString &sql);
// Raises the failure of a statement, what it was doing followed by the reason: as a lost
// connection (lostconnection.h), closed so that the next use of the database opens a new one, or
// as a storage error.
[[noreturn]] void raiseFailure(QSqlDatabase connection, const QSqlError &error, const QString &doing);

// The statements prepared on one connection, kept by their text for the next statement of the
// same text. The texts are the program's own, with every value bound, so they are few.
class PreparedStatements
{
public:
    PreparedStatements();
    ~PreparedStatements();
    PreparedStatements(const PreparedStatements &) = delete;
    PreparedStatements &operator=(const PreparedStatements &) = delete;

    // The kept statement of that text, taken out so that no other user gets it meanwhile.
    std::optional<QSqlQuery> take(const QString &sql);
    // Keeps a statement that is done with its results.
    void keep(const QString &sql, QSqlQuery query);
    // The name under which the statement of that text was prepared through libpq
    // (libpqstatement.h): a reference to keep it in, empty until it has been prepared.
    QByteArray &libpqName(const QString &sql) { return m_libpqNames[sql]; }
    // Where the statement of that constant text prepared through SQLite's own interface
    // (sqlitestatement.h) is kept, found by the text's address: empty until it has been
    // prepared, and while it is in use.
    std::unique_ptr<SqliteStatement> &sqliteStatement(const char *sql);
    // Finalizes every kept statement; done before the connection closes.
    void clear();

private:
    std::unordered_map<QString, QSqlQuery> m_kept;
    std::unordered_map<QString, QByteArray> m_libpqNames;
    std::unordered_map<const char *, std::unique_ptr<SqliteStatement>> m_sqlite;
};

// A prepared statement whose failures raise: values are bound by position, never written into
// the text, and text is bound as text even when it is a null QString. A text holding U+0000,
// which PostgreSQL's text columns cannot store, is refused with a storage error on either
// database. One statement may be executed many times with new values. On a connection of a
// Database the prepared statement is kept when this one ends and serves the next statement of the
// same text. A failure that leaves the connection unusable (the database server ended it) closes
// the connection and raises LostConnection (lostconnection.h). Every statement runs through QtSql
// on either database; its effect (Effect::Changes unless the code sending it marks it as one that
// Reads) decides whether a call that lost its connection afterwards may run again.
class Statement
{
public:
    Statement(const QSqlDatabase &connection, const QString &sql, Effect effect = Effect::Changes);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Runs a statement without values and without preparing it, as statements that cannot be
    // prepared on every driver need (transaction control, schema changes); raises on failure.
    static void run(const QSqlDatabase &connection, const QString &sql, Effect effect = Effect::Changes);

    // Binds the values to the placeholders in order and executes; raises on failure.
    Statement &exec(std::initializer_list<QVariant> values = {});
    Statement &exec(const QList<QVariant> &values);
    // Executes and answers the first column of the first row, or an invalid QVariant when
    // there is no row; the statement is finished afterwards.
    QVariant scalar(std::initializer_list<QVariant> values = {});
    // Moves to the next row: True while there is one, False at the end. A failure to read the
    // next row (a damaged file, a lost connection) raises as exec does, never reads as the end.
    bool next();
    QVariant value(int column) const { return m_query.value(column); }
    int rowsAffected() const { return m_query.numRowsAffected(); }
    // The query itself, for reading many rows without the wrapper.
    QSqlQuery &query() { return m_query; }

    // Executes like exec, but answers False instead of raising when the statement fails.
    bool tryExec(std::initializer_list<QVariant> values = {});
    // Why the last execution failed, without any value it was given.
    QString failure() const;

private:
    void bindAll(std::span<const QVariant> values);
    bool tryExecAll(std::span<const QVariant> values);
    Statement &execAll(std::span<const QVariant> values);

    QSqlDatabase m_connection;
    Effect m_effect;
    PreparedStatements *m_kept;
    QSqlQuery m_query;
    QString m_sql;
};

} // namespace server
