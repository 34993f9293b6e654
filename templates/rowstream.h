#pragma once

#include <QStringList>

#include <functional>

// Every row of a template sheet, read from start to end without holding the sheet: for a check
// of a whole export, where the preview's dataRows reads only its first rows.
namespace templates {

// One row of a sheet as a whole-sheet read hands it on.
struct TemplateRow
{
    // 0-based row of the sheet (of a CSV file: its record), the header row being 0.
    int index = 0;
    // The cells' texts by column, as dataRows gives them.
    QStringList cells;
};

// How far a read has come, for a progress bar: `done` of `total`, in units of the reader's own
// (bytes of the file or of the sheet's part); 0 <= done <= total, never going back.
struct ReadProgress
{
    qint64 done = 0;
    qint64 total = 0;
};

// Called for each row, in sheet order; returns false to stop the read.
using RowVisitor = std::function<bool(const TemplateRow &row, const ReadProgress &progress)>;

// What a read may hold in memory: smaller in tests, so that small files reach past it.
struct RowReadLimits
{
    // Of a workbook's shared strings, kept in memory; the rest go to a temporary file.
    qint64 sharedStringMemory = qint64(8) << 20;
    // Of the cells of .xls rows not yet handed on: a sheet that stores its rows out of order is
    // read once for each stretch of rows that fits.
    qint64 heldRowMemory = qint64(24) << 20;
};

// Reads the rows of the sheet from `firstRow` (0-based) to its end and hands each row that has a
// cell with a text to `visit`, in order; rows without one are left out. The memory taken does not
// grow with the rows: each row is handed on and dropped. Returns false when the visitor stopped
// the read, true when it reached the end. Raises as headerNames does, and for a row past the
// limits of its format: more columns than a sheet has, or texts of more than 8M characters.
// A workbook's shared strings are looked up as the rows reach them, and held as `limits` says.
bool readRows(const QString &path, const QString &sheet, int firstRow, const RowVisitor &visit,
              const RowReadLimits &limits = {});

} // namespace templates
