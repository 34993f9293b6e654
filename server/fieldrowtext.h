#pragma once

#include "automation/dictionary.h"

#include <optional>

namespace server {

// A fast writer and reader for the commonest field rows: dictionaries whose values are all plain
// (Empty, Null, Nothing, Boolean, Integer, Long, Single, Double, String). The text is the typed
// JSON of the automation marshalling, laid out as its writer lays it out (object keys in sorted
// order), so that either side reads what the other wrote. Anything else is left to the
// marshalling itself.

// The row as text, or nothing when a value is not one written here (a date, an object, a number
// that is not finite).
std::optional<QString> writePlainRow(const automation::Dictionary &row);

// The row, or nullptr when the text is not a plain row in that layout. Keys and texts equal to
// those of previous (the row read before, when there is one) share its strings, which saves
// a copy of each for the many rows that hold the same keys.
std::shared_ptr<automation::Dictionary> readPlainRow(QStringView text, const automation::Dictionary *previous);

} // namespace server
