#pragma once

#include <QFile>
#include <QList>
#include <QStringList>

// Excel 97-2003 workbooks (BIFF8 in an OLE compound file), read from a file that is open and
// starts with the compound-file signature. Only the parts asked for are read: the sheet list, and
// the first rows of one sheet with the shared texts they use.
namespace templates::xls {

QStringList sheetNames(QFile &file);
QStringList headerNames(QFile &file, const QString &sheet);
// Rows 2 to `maxRows` + 1 as templates::dataRows gives them; `maxRows` between 0 and 65535 (0
// only looks the sheet up).
QList<QStringList> dataRows(QFile &file, const QString &sheet, int maxRows);

} // namespace templates::xls
