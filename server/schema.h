#pragma once

#include "transaction.h"

namespace server {

// The database schema and its forward migrations. The version is kept in the table
// schema_version; a database without it is version 0 (new).
class Schema
{
public:
    // The version this program's migrations lead to.
    static int latestVersion();

    // The version of the database on the transaction's connection (0 for a new one).
    static int version(const Transaction &transaction);
    // Runs the migrations from the database's version up to target (at most the latest) inside
    // the transaction and answers the version found. Raises when the database is newer than
    // this program knows.
    static int upgrade(const Transaction &transaction, int target);
};

} // namespace server
