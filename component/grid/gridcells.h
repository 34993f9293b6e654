#pragma once

#include "automation/dictionary.h"
#include "automation/vector.h"
#include "controls/spreadsheetcell.h"

// What the field-map grid's procedures share: the cell-kind codes its column definitions and
// row cell settings store, its tints, and reading a field row.
namespace R2OZAVurevuv {

namespace CellKind {
constexpr qint32 Date = qint32(controls::CellType::Date);
constexpr qint32 Edit = qint32(controls::CellType::Edit);
constexpr qint32 Decimal = qint32(controls::CellType::Float);
constexpr qint32 Integer = qint32(controls::CellType::Integer);
constexpr qint32 ComboBox = qint32(controls::CellType::ComboBox);
constexpr qint32 CheckBox = qint32(controls::CellType::CheckBox);
} // namespace CellKind

// The grid's columns, left to right.
constexpr qint32 FieldColumn = 1;
constexpr qint32 MappingColumn = 2;
constexpr qint32 DefaultColumn = 3;
constexpr qint32 DescriptionColumn = 4;
constexpr qint32 UpdateColumn = 5;

namespace MapTint {
constexpr quint32 Locked = 0x00E1FFFF;
constexpr quint32 LockedOutsideRequired = 0x00F0FFFF;
constexpr quint32 Editable = 0x00FFFFFF;
} // namespace MapTint

// Row i (from 1) of a field map; raises 9 outside the map and 424 for an item that is no row.
std::shared_ptr<automation::Dictionary> fieldRowAt(const automation::Vector &vctFieldMap, qint32 i);
// The row's value under the key as text; "" when the row has no such key.
QString rowText(const automation::Dictionary &dctRow, const QString &sKey);
// The row's FNeedSave bits; 0 when it has none.
qint32 rowFlags(const automation::Dictionary &dctRow);
// Whether every bit of the mask is set in the flags.
constexpr bool hasFlag(qint32 lFlags, qint32 lBit)
{
    return (lFlags & lBit) == lBit;
}

} // namespace R2OZAVurevuv
