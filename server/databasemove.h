#pragma once

#include "database.h"

#include <QList>

namespace server {

// A table moveDatabase wrote and the rows it wrote into it.
struct MovedTable
{
    QString name;
    qint64 rows = 0;
};

// Moves the project database of the SQLite file sourcePath into the PostgreSQL database
// `target`, in one transaction: every table of the schema with every row and value exactly as
// stored (projects and their field-map rows, users with their password hashes and rights, the
// import-field catalogues and item custom fields, base data, the operation log), and answers the
// tables in the order written. Sessions and the function locks they hold are not moved: they
// belong to the clients of the server that ran on the file, which log in again on the new
// database. Generated keys go on past the moved ones.
//
// The file is only read (opened read-only, one snapshot) and may hold any schema version up to
// this program's: the target gets the schema of that version, the rows, and then the migrations
// to this program's version. The target must hold no tables (it is then given the schema,
// without seed data), or the project schema with no rows.
//
// Raises error 5 (and changes nothing) for a file that does not exist, is no SQLite database,
// holds no project schema or a newer one, or holds tables the schema does not have; for a
// target that holds projects or other rows, other tables, or a newer schema than the file. A
// value the target would not hold as it is (tablerowcopy.h), any failure of either database (a
// damaged page of the file too) and a table whose rows counted at the end differ between the
// file, what was read and the target raise a storage error, and the target is left as it was.
QList<MovedTable> moveDatabase(const QString &sourcePath, const DatabaseSettings &target);

} // namespace server
