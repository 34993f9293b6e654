#pragma once

#include <QStringList>

namespace pdmproject {

// "check ID FILE [options] [host options]": every row of the export FILE through project ID's
// mapping and catalogue. Prints the report (text, or JSON with --json) on standard output and
// writes the rejected rows and the records when asked. Exit code 0 when nothing is more than a
// warning, 1 for faults and for failures (told on standard error), 2 for wrong arguments and
// for a file whose sheet cannot be chosen (its sheets named).
int runCheck(const QStringList &arguments);

} // namespace pdmproject
