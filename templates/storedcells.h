#pragma once

#include "compoundfile.h"

#include <QString>

#include <map>

namespace templates {

// A cell of a sheet's first row, as stored.
struct FirstRowCell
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

// The cells with a value in the first row of the sheet whose records begin at `position`, by
// 0-based column; blank and error cells are left out, and formulas give their stored result.
// Only the sheet's cell records are read, and of a sheet that keeps its rows in order (with an
// index, as Excel writes them) only the first block of rows. Raises Problem::Damaged for records
// the format does not allow.
std::map<quint16, FirstRowCell> readFirstRow(const CompoundStream &stream, qint64 position);

} // namespace templates
