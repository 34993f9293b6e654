#pragma once

#include "filecheck.h"

#include <QJsonObject>

// A check's report as JSON, for programs that read what the check found.
namespace importcheck {

// The report as one object:
//   "summary": rowsRead, rowsWithoutFault, rowsWithFaults, faults (all causes that are more than
//              a warning), warnings, cancelled;
//   "byCause": every cause under its causeName, with its count, caption and whether it warns;
//   "faults": each listed finding with row (0 for the file), column (0-based), columnLetter and
//             columnName (null when no column is concerned), field (0-based), fieldCaption and
//             fieldKey (null when no field is), cause (its causeName), warning, text, and code
//             (the code a name was taken as, else null);
//   "faultsNotListed": the findings counted but not listed.
// Captions are put through `localize`; the texts are as the check gave them.
QJsonObject reportJson(const Report &report, const Localizer &localize);

// The faults of the summary: every finding of a cause that is more than a warning.
qint64 faultCount(const Summary &summary);

} // namespace importcheck
