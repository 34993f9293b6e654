#pragma once

#include "compoundfile.h"
#include "workbooktext.h"

#include <QString>

#include <functional>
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

// The cells of one row by 0-based column.
using StoredRow = std::map<quint16, StoredCell>;

// The most bytes of records all passes over a sheet may read together (Problem::PartTooLarge
// past it): a sheet stored out of order is read again for each stretch of its rows.
inline constexpr qint64 maxSheetRecordsRead = qint64(8) << 30;

// Called with each row that has a cell with a value, in row order, and the position in the stream
// the read has come to; returns false to stop the read.
using StoredRowVisitor = std::function<bool(quint16 row, StoredRow &cells, qint64 position)>;

// Hands the rows `firstRow` to `lastRow` (0-based) of the sheet whose records begin at `position`
// that have a cell with a value to `visit`, in row order; blank and error cells are left out, and
// formulas give their stored result. Only the sheet's cell records are read, and of a sheet that
// keeps its rows in order only as far as `lastRow`. A sheet keeps them in order when it has an
// index (every sheet Excel writes has one), or when its cells come in row order; a cell of a row
// before the one being read is then passed over. A sheet holding its rows in any other order is read
// again for each stretch of rows that fits in `heldRowBytes`. Texts are read as `text` says for
// the workbook's version. Returns false when `visit` stopped the read. Raises Problem::Damaged
// for records the format does not allow, Problem::RowTooLarge for a row whose cells alone take
// more than `heldRowBytes`, Problem::PartTooLarge past maxSheetRecordsRead.
bool readStoredRows(const CompoundStream &stream, qint64 position, quint16 firstRow, quint16 lastRow,
                    WorkbookText text, const StoredRowVisitor &visit, qint64 heldRowBytes);

} // namespace templates
