#pragma once

#include "rowstream.h"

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
// Hands the rows `firstRow` to `lastRow` (0-based) of the sheet that have a cell with a text to
// `visit`, in order, with the bytes of the sheet's part unpacked so far; only looks the sheet up
// when `lastRow` is below `firstRow`. Returns false when `visit` stopped the read.
bool readRows(QFile &file, const QString &sheet, int firstRow, int lastRow, const RowVisitor &visit,
              const RowReadLimits &limits);

} // namespace templates::xlsx
