#pragma once

#include "database.h"
#include "writerqueue.h"

#include <optional>

namespace server {

// A transaction on the calling thread's connection, rolled back when the guard ends without
// commit(). A read sees one snapshot of the database throughout. Write transactions take the
// writer's turn first (on SQLite) and begin as the database's Storage::beginTransaction says; the
// turn is held until the transaction ends.
class Transaction
{
public:
    enum class Mode
    {
        Read,
        Write
    };

    Transaction(const Database &database, Mode mode);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    const QSqlDatabase &connection() const { return m_connection; }
    const Storage &storage() const { return m_storage; }
    // Keeps other writers off the table until the transaction ends (Storage::lockTable).
    void lockTable(const QString &table) const;
    void commit();
    // Ends the transaction without its changes; the guard then does nothing more.
    void rollback();

private:
    std::optional<WriteTurn> m_turn;
    QSqlDatabase m_connection;
    const Storage &m_storage;
    bool m_open = false;
};

} // namespace server
