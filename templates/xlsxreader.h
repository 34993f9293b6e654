#pragma once

#include <QFile>
#include <QList>
#include <QStringList>

// Excel workbooks (.xlsx: XML parts in a zip archive), read from a file that is open and starts
// like a zip archive. Only the parts asked for are read: the workbook and its relationships for
// the sheet list; for rows, the sheet's part as far as the last row wanted, the shared strings as
// far as the last one those rows use, and the styles only when a number in them has one. Raises
// Problem::NotTemplate for an archive without a workbook part, Problem::SheetPartMissing for a
// listed sheet whose part is not there, and the errors of the parts' readers.
namespace templates::xlsx {

QStringList sheetNames(QFile &file);
// The texts of rows `firstRow` to `lastRow` (0-based) of the sheet, one list per row of the range
// (a row without cells empty), each up to its last cell with a text; none when `lastRow` is below
// `firstRow`, which only looks the sheet up.
QList<QStringList> rowTexts(QFile &file, const QString &sheet, int firstRow, int lastRow);

} // namespace templates::xlsx
