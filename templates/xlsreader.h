#pragma once

#include <QFile>
#include <QStringList>

// Excel 97-2003 workbooks (BIFF8 in an OLE compound file), read from a file that is open and
// starts with the compound-file signature. Only the parts asked for are read: the sheet list, and
// the first row of one sheet with the shared texts it uses.
namespace templates::xls {

QStringList sheetNames(QFile &file);
QStringList headerNames(QFile &file, const QString &sheet);

} // namespace templates::xls
