#pragma once

#include "ziparchive.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace templates::xlsx {

// A cell of a sheet part, as stored.
struct SheetCell
{
    enum class Kind
    {
        // `value` is the index of a shared string.
        SharedText,
        Text,
        // `value` is a number as XML writes it, shown by the cell's style.
        Number,
        // `value` is "1" or "0".
        Boolean,
        // `value` is a date or time in ISO 8601.
        Date,
    };

    Kind kind = Kind::Text;
    QString value;
    quint32 style = 0;
};

// The cells of one row by 0-based column, in column order.
using SheetRow = std::vector<std::pair<int, SheetCell>>;

inline constexpr int maxSheetColumns = 16384;
inline constexpr int maxSheetRows = 1048576;

// Called with each row of a sheet part that has a cell with a value, in row order, and the bytes
// of the part unpacked so far; returns false to stop the read.
using SheetRowVisitor = std::function<bool(int row, SheetRow &cells, qint64 unpacked)>;

// Hands the rows `firstRow` to `lastRow` (0-based) of a sheet part that have a cell with a value
// to `visit`, one at a time; rows without such a cell are left out, error cells too. The part is
// read only as far as `lastRow`: its rows are in order. A read of the rows of a preview unpacks
// at most maxSheetPartRead bytes, one of more rows at most maxWholeSheetPartRead. Returns false
// when `visit` stopped the read. Raises Problem::RowTooLarge for a cell past the last column, a
// row of more cells or of texts longer than maxRowTextLength, Problem::Damaged for rows out of
// order or cells the format does not allow.
bool readSheetRows(const ZipArchive &archive, const QString &part, int firstRow, int lastRow,
                   const SheetRowVisitor &visit);

} // namespace templates::xlsx
