#pragma once

#include "numberformat.h"
#include "ziparchive.h"

#include <QHash>
#include <QString>

#include <vector>

namespace templates::xlsx {

// The number format kinds of a workbook's cell formats (the cellXfs of its styles part).
class CellStyles
{
public:
    static constexpr qsizetype maxCellFormats = 65536;

    // No styles: every cell shows a number.
    CellStyles() = default;
    // Reads the styles part. Raises Problem::PartTooLarge past maxCellFormats.
    CellStyles(const ZipArchive &archive, const QString &part);

    // The kind of the cell format of that index; a number for an index the part does not have.
    ValueKind kind(quint32 style) const;

private:
    std::vector<ValueKind> m_kinds;
};

} // namespace templates::xlsx
