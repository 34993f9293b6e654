#pragma once

#include <QStringList>

namespace pdmproject {

// "match FILE [--sheet NAME] [--json] [host options]": the stored projects ranked by the share of
// their mapped columns the sheet offers, one line a project (id, name, type, found/mapped,
// percent, the columns missing), best first; with --json one JSON document. Exit code 0 when
// some project finds at least one of its columns, 1 when none does (a line saying so) and for
// failures (told on standard error), 2 for wrong arguments and for a file of several sheets
// without --sheet (its sheets named).
int runMatch(const QStringList &arguments);

// The command's options, for --help.
QString matchOptionsUsage();

} // namespace pdmproject
