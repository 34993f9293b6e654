#pragma once

#include "sessionstore.h"

#include <QList>

namespace server {

// One entry of the operation log.
struct LogEntry
{
    QString logged;
    QString userName;
    QString machine;
    QString functionCode;
    qint32 kind = 0;
};

// The operation log: who ran which guarded function, from which machine, and when.
class OperationLog
{
public:
    explicit OperationLog(std::shared_ptr<Database> database);

    void write(const SessionUser &user, const QString &functionCode, qint32 kind) const;
    // Every entry, oldest first.
    QList<LogEntry> list() const;

private:
    std::shared_ptr<Database> m_database;
};

} // namespace server
