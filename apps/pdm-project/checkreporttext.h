#pragma once

#include "importcheck/filecheck.h"

namespace pdmproject {

// The most faults, and the most warnings, the text of a report lists.
inline constexpr qsizetype listedInText = 20;

// The report for a person, in the user's language: the summary, the count of each cause found
// with its caption, then the first faults and the first warnings, one a line ("row 3, column B
// (名称), field 物料名称: ..."), and how many more there are. Ends with a line break.
QString reportText(const importcheck::Report &report);

} // namespace pdmproject
