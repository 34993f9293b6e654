#pragma once

#include "variant.h"

#include <optional>

namespace automation {

// How the values of a field compare in filters and sorts.
enum class FieldKind
{
    Text,    // case-insensitive text
    Number,  // numeric types
    Date,    // by serial number
    Boolean, // True as -1, False as 0
    Variant, // each value by its own kind
};

// The kind of an ADO field type code, or nullopt for a code recordsets do not take.
std::optional<FieldKind> fieldKindOf(qint32 type);

// `value` as a field of `type` stores it: Null stays Null, an object gives its default value, a
// Variant field keeps what it is given and the other types convert (CInt, CLng, CSng, CDbl,
// CDate, CBool or CStr), raising what the conversion raises. `type` must be a known type code.
Variant toFieldValue(qint32 type, const Variant &value);

// The number behind a stored numeric, Boolean (-1 or 0) or date (serial) value; nullopt for
// text, Null and Empty.
std::optional<double> numberOf(const Variant &value);

// The order of two stored values of one field: Null and Empty first, then numbers, dates and
// Booleans by their number, then texts without regard to case. Negative, zero or positive.
int compareFieldValues(const Variant &a, const Variant &b);

} // namespace automation
