#pragma once

#include "automation/dictionary.h"

namespace server {

// A fast reader of the commonest stored field rows: dictionaries whose values are all plain
// (Empty, Null, Nothing, Boolean, Integer, Long, Single, Double, String), in the typed JSON of the
// automation marshalling laid out exactly as its writer lays it out in JsonForm::FieldRow (object
// keys in sorted order, no blanks). Anything else is left to the typed-JSON reader.

// The row, or nullptr when the text is not a plain row in that layout. Keys and texts equal to
// those of previous (the row read before, when there is one) share its strings, which saves
// a copy of each for the many rows that hold the same keys.
std::shared_ptr<automation::Dictionary> readPlainRow(QStringView text,
                                                     const automation::Dictionary *previous);

} // namespace server
