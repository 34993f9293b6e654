#pragma once

#include <QString>

// What the check finds wrong with an export, each finding where the user can put it right.
namespace importcheck {

// Why a value, a row or the file is refused, or (for the warnings) taken with a change.
enum class Cause
{
    MissingColumn,  // a mapped column the sheet lacks: the file, before any row
    RequiredEmpty,  // a required field left empty
    NotNumber,      // a number field whose value is no number (or no whole number)
    OutOfRange,     // a number beyond its type or its field's range
    NotDate,        // a date field whose value is no date
    NotBoolean,     // a yes/no field whose value is none of the forms taken
    UnknownCode,    // a base-data field whose value is neither a code nor a name of one
    AmbiguousName,  // a base-data field whose value is the name of several codes
    ResolvedByName, // warning: the value is the name of exactly one code, taken as that code
    DuplicateKey,   // the import key of an earlier row again
    Cycle,          // BOM: parent-child links that lead back to where they start
    UnknownChild,   // warning, BOM: a child neither an item of the base data nor a parent here
    CodesUnchecked, // warning: the base data of a field could not be read, its codes go unchecked
};

inline constexpr int CauseCount = int(Cause::CodesUnchecked) + 1;

// Whether the cause only warns: the row is still imported.
bool isWarning(Cause cause);
// A fixed name of the cause for other programs ("missing-column", "required-empty", ...).
QString causeName(Cause cause);
// The cause as a user reads it, the Chinese source text ("必录项为空", ...), to be localized.
QString causeCaption(Cause cause);

struct Fault
{
    Cause cause = Cause::RequiredEmpty;
    // The row as the spreadsheet numbers it (the header row is 1); 0 for the file as a whole.
    int row = 0;
    // The 0-based template column and its header name; -1 and "" when no column is concerned
    // (a value that came from the default, a fault of the file).
    int column = -1;
    QString columnName;
    // The 0-based index of the field and its caption and key; -1 and "" when none.
    int field = -1;
    QString fieldCaption;
    QString fieldKey;
    // What is wrong, in the user's language.
    QString text;
    // ResolvedByName: the code the name is taken as.
    QString code;
};

// The spreadsheet letters of a 0-based column: 0 "A", 25 "Z", 26 "AA".
QString columnLetter(int column);

} // namespace importcheck
