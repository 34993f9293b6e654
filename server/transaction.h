#pragma once

#include "database.h"
#include "writerqueue.h"

#include <optional>

namespace server {

// A transaction on the calling thread's connection, rolled back when the guard ends without
// commit(). Write transactions take the writer's turn first and then the write lock at once
// (BEGIN IMMEDIATE on SQLite), so that two writers wait for each other instead of failing when
// a read lock would have to be upgraded; the turn is held until the transaction ends.
class Transaction
{
public:
    enum class Mode { Read, Write };

    Transaction(const Database &database, Mode mode);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    const QSqlDatabase &connection() const { return m_connection; }
    Dialect dialect() const { return m_dialect; }
    void commit();
    // Ends the transaction without its changes; the guard then does nothing more.
    void rollback();

private:
    std::optional<WriteTurn> m_turn;
    QSqlDatabase m_connection;
    Dialect m_dialect;
    bool m_open = false;
};

} // namespace server
