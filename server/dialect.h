#pragma once

#include <QString>

namespace server {

// The databases the server runs on. What differs between them lives in their Storage
// implementations (storage.h); this only names which one a setting or a test means.
enum class Dialect
{
    Sqlite,
    Postgres
};

// The dialect of a QtSql driver ("QSQLITE" or "QPSQL"); raises a storage error for any other.
Dialect dialectOf(const QString &driver);

} // namespace server
