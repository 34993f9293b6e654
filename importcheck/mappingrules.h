#pragma once

#include "checkfield.h"

#include <QStringList>

// What a field's mapping must meet before its project is saved: a required field fed, the
// default of a quantity field a number within its range. The check of rows takes what a
// required field needs from the same rule.
namespace importcheck {

// What must feed a field, by its FNeedSave bits 8 (required) and 32 (default fixed); the other
// bits do not matter.
enum class Requirement
{
    None,            // neither bit 8 nor bits 8 and 32: nothing
    ColumnOrDefault, // bit 8: a template column or a default value
    Column,          // bits 8 and 32: a template column; the fixed default does not stand in
};

Requirement requirementOf(qint32 flags);

// The Chinese source texts of the messages the field breaks, with %1 for its row and %2 for
// its caption, in the order they are shown: first its requirement (on `mapping` and
// `defaultValue` exactly as given, "" for none), then the range of a quantity field's default
// (FAuxQty, FChildAuxQty, FYield, FScrap; only when the default is not empty). A default there
// that is no number is one more message. Empty when the field passes.
QStringList mappingMessages(const CheckField &field);

} // namespace importcheck
