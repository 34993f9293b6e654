#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The SQLite connection under an open SQLite connection that the calling thread opened through a
// Database; raises a storage error for any other connection, and for one that is not open.
sqlite3 *sqliteHandleOf(const QSqlDatabase &connection);

// One statement prepared through SQLite's own interface, finalized when it ends. sql is one of the
// program's constant texts. A failure raises a storage error "<subject> could not be <prepared,
// given its values, run>: <SQLite's reason>", subject naming what the statement works on.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *connection, const char *sql, const char *subject);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Values by 1-based position. UTF-8 text is used where it is, without a copy: it must stay
    // until reset(). A UTF-16 text is bound as its UTF-8 form, kept here until reset(), every
    // character as it is (SQLite's own UTF-16 binding takes a leading U+FEFF or U+FFFE for a
    // byte-order mark); a null QString as "" (text columns hold that, not NULL), and one holding
    // U+0000 is refused as Statement refuses it.
    void bind(int position, qint32 value);
    void bind(int position, QByteArrayView utf8);
    void bind(int position, QStringView text);
    // Steps once: True while a row is there, False when the statement is done.
    bool step();
    qint32 integer(int column) const;
    // The column's text decoded from its UTF-8 exactly, a leading U+FEFF and the non-characters
    // U+FFFE and U+FFFF included (SQLite's conversion to UTF-16 makes those U+FFFD).
    QString text(int column) const;
    // The column's text as SQLite holds it, until the next step or reset.
    QByteArrayView utf8(int column) const;
    // Makes the statement ready to run again, without values; it then holds no read snapshot.
    void reset();

private:
    [[noreturn]] void fail(const char *what) const;

    sqlite3 *m_connection;
    const char *m_sql;
    const char *m_subject;
    sqlite3_stmt *m_statement = nullptr;
    // The UTF-8 forms of the UTF-16 texts bound since the last reset.
    std::vector<QByteArray> m_boundTexts;
};

// A statement kept prepared on a connection that a Database opened, for every later use of the
// same text on it: the first use prepares it, each use borrows it and gives it back reset. A use
// while another holds it, or on another connection, gets a statement of its own for its time.
// Held only for the statement's own steps, while the connection stays open.
class KeptSqliteStatement
{
public:
    KeptSqliteStatement(const QSqlDatabase &connection, const char *sql, const char *subject);
    ~KeptSqliteStatement();
    KeptSqliteStatement(const KeptSqliteStatement &) = delete;
    KeptSqliteStatement &operator=(const KeptSqliteStatement &) = delete;

    SqliteStatement *operator->() const { return m_statement.get(); }

private:
    std::unique_ptr<SqliteStatement> *m_place;
    std::unique_ptr<SqliteStatement> m_statement;
};

} // namespace server
