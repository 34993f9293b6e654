#pragma once

#include <QFile>
#include <QList>
#include <QStringList>

// Excel 97-2003 workbooks (BIFF8 in an OLE compound file) and Excel 5.0/95 ones (BIFF5 and
// BIFF7, their texts in the workbook's code page), read from a file that is open and starts with
// the compound-file signature. Only the parts asked for are read: the sheet list, and the first
// rows of one sheet with the shared texts they use.
namespace templates::xls {

QStringList sheetNames(QFile &file);
// The texts of rows `firstRow` to `lastRow` (0-based, at most 65535) of the sheet, one list per
// row of the range (a row without cells empty), each up to its last cell with a text; none when
// `lastRow` is below `firstRow`, which only looks the sheet up.
QList<QStringList> rowTexts(QFile &file, const QString &sheet, int firstRow, int lastRow);

} // namespace templates::xls
