#pragma once

#include <QStringList>

namespace pdmproject {

// "export ID FILE [host options]": writes the project to FILE; prints nothing.
int runExport(const QStringList &arguments);
// "import FILE [host options]": saves the file's project as a new one and prints its id; each
// row the target does not know is warned about on standard error.
int runImport(const QStringList &arguments);

} // namespace pdmproject
