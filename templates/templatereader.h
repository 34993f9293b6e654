#pragma once

#include <QList>
#include <QStringList>

// Spreadsheet templates: Excel 97-2003 and 5.0/95 workbooks (.xls), Excel workbooks (.xlsx) and
// CSV text, each told by the file's content rather than by its name. Every function raises
// automation::AutomationError, number automation::error::GenericFailure (0x80004005), with a
// Chinese description saying what is wrong.
namespace templates {

// The worksheet names of a workbook, in tab order, exactly as the workbook holds them (hidden
// sheets included). A CSV file has one sheet, named after the file without its extension.
QStringList sheetNames(const QString &path);
// The cells of the sheet's first row as column names, in column order, from column 1 to the last
// cell of that row: an empty cell named "F" + its 1-based column number ("F4"), numbers and dates
// as their text; names NOT trimmed, duplicates kept. Same errors, plus "no such sheet" (sheet names
// compared exactly). A sheet with no cells at all gives an empty list.
QStringList headerNames(const QString &path, const QString &sheet);
// The rows after the header row, for a preview: row i of the list is the sheet's row i + 2, for
// at most `maxRows` rows (clamped to maxPreviewRows; none for 0 or less). Each row holds its cells'
// texts by column (index 0 = column 1) up to its last cell with a text, empty cells as empty
// texts, numbers and dates as headerNames shows them. A row with no cell is an empty list when a
// later row within the range has cells; the list ends at the last row that has one, so a sheet
// with fewer rows gives fewer. Only those rows are read. Same errors as headerNames.
QList<QStringList> dataRows(const QString &path, const QString &sheet, int maxRows);

// Template files larger than this are refused without being read.
inline constexpr qint64 maxTemplateFileSize = qint64(1) << 30;
// The most rows dataRows gives.
inline constexpr int maxPreviewRows = 1000;

} // namespace templates
