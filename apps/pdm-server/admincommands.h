#pragma once

#include <QStringList>

namespace pdmserver {

// The administration commands on a database (--db LOCATION), each answering the exit status: init, user
// (add, password, list), grant, revoke, import-base-data, locks, unlock, oplog, backup, restore. `arguments`
// are those after the command's name, "--db LOCATION" among them.
int runAdminCommand(const QString &command, const QStringList &arguments);

// True for the names runAdminCommand knows.
bool isAdminCommand(const QString &command);

} // namespace pdmserver
