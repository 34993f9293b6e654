#pragma once

#include "transaction.h"

namespace server {

// Copies every row of a table of an SQLite database (read on `source`, inside a read
// transaction) into the table of the same name and columns in the target transaction, on
// PostgreSQL (postgrescopy.h), and answers how many rows it wrote. Every value arrives exactly
// as it was: integers as integers, text as the very bytes stored (a leading U+FEFF too), an empty
// value (NULL) as NULL. The source is read a row at a time and the rows go out a megabyte at a
// time, so that no more than that is held at once.
//
// Raises a storage error, naming the table, the row (counted from 1) and the column but never
// the value, for a value the target would not hold as it is: a real number or binary data, a
// number in a text column or beyond an integer column's range, text in an integer column, text
// that is not UTF-8 or holds U+0000, NULL in a column that needs a value, or a value over
// 64 MiB; and for a table whose columns are not the target's or of a type it does not copy.
qint64 copyTableRows(const QSqlDatabase &source, const Transaction &target, const QString &table);

} // namespace server
