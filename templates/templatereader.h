#pragma once

#include <QStringList>

namespace templates {

// The worksheet names of an Excel 97-2003 workbook, in tab order, exactly as the workbook holds
// them (hidden sheets included). Raises automation::AutomationError, number
// automation::error::GenericFailure (0x80004005), with a Chinese description saying what is wrong.
QStringList sheetNames(const QString &path);
// The cells of the sheet's first row as column names, in column order, from column 1 to the last
// cell of that row: an empty cell named "F" + its 1-based column number ("F4"), numbers and dates
// as their text; names NOT trimmed, duplicates kept. Same errors, plus "no such sheet" (sheet names
// compared exactly). A sheet with no cells at all gives an empty list.
QStringList headerNames(const QString &path, const QString &sheet);

// Template files larger than this are refused without being read.
inline constexpr qint64 maxTemplateFileSize = qint64(1) << 30;

} // namespace templates
