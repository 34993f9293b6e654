#pragma once

#include "automation/recordset.h"

#include <vector>

namespace fuzzing {

// A recordset with a field of each kind that filters and sorts compare (text, whole, fractional,
// Single and Currency numbers, dates, Booleans, Variants, a name with a blank) and records that
// hold Nulls, Empty, duplicates, negative zero and texts that differ only in case. Field FKey
// holds each record's position.
std::shared_ptr<automation::Recordset> sampleRecordset();

// The positions (FKey) of the records in the view, from the first.
std::vector<qint32> viewOf(automation::Recordset &recordset);

} // namespace fuzzing
