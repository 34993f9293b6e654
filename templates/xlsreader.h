#pragma once

#include "rowstream.h"

#include <QFile>
#include <QList>
#include <QStringList>

// Excel 97-2003 workbooks (BIFF8 in an OLE compound file) and Excel 5.0/95 ones (BIFF5 and
// BIFF7, their texts in the workbook's code page), read from a file that is open and starts with
// the compound-file signature. Only the parts asked for are read: the sheet list, and the rows of
// one sheet with the shared texts they use.
namespace templates::xls {

QStringList sheetNames(QFile &file);
// Hands the rows `firstRow` to `lastRow` (0-based, at most 65535) of the sheet that have a cell
// with a text to `visit`, in order, with the position in the workbook stream the read has come
// to; only looks the sheet up when `lastRow` is below `firstRow`. Returns false when `visit`
// stopped the read.
bool readRows(QFile &file, const QString &sheet, int firstRow, int lastRow, const RowVisitor &visit,
              const RowReadLimits &limits);

} // namespace templates::xls
