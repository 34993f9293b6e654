#pragma once

#include "ziparchive.h"

#include <QString>

#include <map>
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

// The cells with a value of rows `firstRow` to `lastRow` (0-based) of a sheet part, by row;
// rows without such a cell are left out, error cells too. The part is read only as far as
// `lastRow`: its rows are in order. Raises Problem::RowTooLarge for a cell past the last column
// or a row of more cells, Problem::Damaged for rows out of order or cells the format does not
// allow.
std::map<int, SheetRow> readSheetRows(const ZipArchive &archive, const QString &part, int firstRow,
                                      int lastRow);

} // namespace templates::xlsx
