#pragma once

#include <QStringList>

namespace pdmproject {

// "sheets FILE": the workbook's sheet names, one a line.
int runSheets(const QStringList &arguments);
// "columns FILE SHEET": the names the sheet offers as PDM data columns, one a line.
int runColumns(const QStringList &arguments);

} // namespace pdmproject
