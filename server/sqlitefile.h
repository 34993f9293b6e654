#pragma once

#include "database.h"

namespace server {

class Transaction;

// Raises error 5 (an invalid call: the caller's input is refused before anything changes) with
// the reason.
[[noreturn]] void refuseDatabaseFile(const QString &why);

// The settings of an SQLite file that is only read: opened read-only, its journal left as it is.
DatabaseSettings readOnlyFile(const QString &path);

// The project schema's version of the SQLite file `path` on the transaction, refusing
// (refuseDatabaseFile) a file that is no SQLite database, stores its text in another encoding
// than UTF-8, holds no project schema or a newer one than this program's.
int projectFileVersion(const Transaction &file, const QString &path);

} // namespace server
