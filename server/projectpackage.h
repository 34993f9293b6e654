#pragma once

#include "projectstore.h"

#include "automation/variant.h"

namespace server {

// A project package as SaveProject receives it: the project's values and, when the package
// carries a field map, its rows.
struct ReceivedPackage
{
    ProjectRecord record;
    std::optional<FieldRows> rows;
};

// Reads a project package. Absent keys take the package defaults ("" and 0); "FieldMap" absent
// or Nothing gives no rows. Raises error 5 (source "W2MPDMProject.CProject") when the package is
// no Dictionary, a value has the wrong kind, "FieldMap" is neither Nothing nor a Vector, or a
// row is no Dictionary.
ReceivedPackage readProjectPackage(const automation::Variant &package);

// A fresh project package with the keys in the order the component writes them and the rows
// under "FieldMap" as a Vector.
automation::Variant makeProjectPackage(const StoredProject &project);

// A fresh field-map package (a Vector) holding the rows.
automation::Variant makeFieldMapPackage(const FieldRows &rows);

} // namespace server
