#pragma once

#include "compoundfile.h"
#include "workbooktext.h"

#include <QString>

#include <map>

namespace templates {

// A cell of a sheet, as stored.
struct StoredCell
{
    enum class Kind
    {
        Text,
        SharedText,
        Number,
        Boolean,
    };

    Kind kind = Kind::Text;
    QString text;
    quint32 sharedIndex = 0;
    double number = 0;
    quint16 cellFormat = 0;
};

inline constexpr qsizetype maxStoredTextLength = qsizetype(64) << 20;

// The cells of one row by 0-based column.
using StoredRow = std::map<quint16, StoredCell>;

// The cells with a value in rows `firstRow` to `lastRow` (0-based) of the sheet whose records
// begin at `position`, by row; rows without such a cell are left out, blank and error cells too,
// and formulas give their stored result. Only the sheet's cell records are read, and of a sheet
// that keeps its rows in order (with an index, as Excel writes them) only as far as `lastRow`.
// Texts are read as `text` says for the workbook's version. Raises Problem::Damaged for records
// the format does not allow, Problem::PartTooLarge when the texts of the rows come to more than
// maxStoredTextLength characters.
std::map<quint16, StoredRow> readStoredRows(const CompoundStream &stream, qint64 position, quint16 firstRow,
                                            quint16 lastRow, WorkbookText text);

} // namespace templates
