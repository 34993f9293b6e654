#pragma once

#include "transaction.h"

#include <QByteArray>
#include <QStringList>

struct pg_conn;

namespace server {

// Rows written into a table of a PostgreSQL database by COPY ... FROM STDIN on the connection
// of a write transaction: for many rows far faster than inserts, as the database parses no
// statement for them. Values travel in COPY's text form, apart from any SQL text; they are sent
// whenever a megabyte of them has gathered. Nothing else may use the connection until finish();
// a copy that ends without it is abandoned, and the transaction then fails.
class PostgresCopy
{
public:
    // Raises a storage error when the connection is no PostgreSQL one or refuses the copy.
    PostgresCopy(const Transaction &transaction, const QString &table, const QStringList &columns);
    ~PostgresCopy();
    PostgresCopy(const PostgresCopy &) = delete;
    PostgresCopy &operator=(const PostgresCopy &) = delete;

    void addNull();
    void addInteger(qint64 value);
    // Text as UTF-8 without U+0000.
    void addText(QByteArrayView utf8);
    void endRow();
    // Sends what remains and ends the copy; raises a storage error with the database's reason
    // (never the rows it names) when a row was refused.
    void finish();

private:
    void beginValue();
    void send();

    pg_conn *m_connection;
    QString m_table;
    QByteArray m_buffer;
    bool m_rowStarted = false;
    bool m_open = false;
};

} // namespace server
