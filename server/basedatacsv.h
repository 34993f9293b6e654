#pragma once

#include "basedatastore.h"

namespace server {

// Base data from a CSV file (UTF-8, optional byte-order mark, fields separated by commas, a
// field in double quotes may hold commas, line breaks and doubled quotes). The header row
// names the columns: FNumber and FName, and for submessages FTypeID or for items FItemClassID
// (a missing class column gives class 0). Raises error 5 with the line number and what is wrong:
// a file that cannot be read, a missing or unknown column, a row with another number of fields,
// an empty number, a class id that is no whole number, a number given twice in one class.
QList<BaseDataEntry> readBaseDataCsv(const QString &path, BaseDataKind kind);

// The same for text already read; `name` names it in the errors.
QList<BaseDataEntry> parseBaseDataCsv(const QByteArray &content, BaseDataKind kind, const QString &name);

} // namespace server
