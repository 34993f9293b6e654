#pragma once

#include "compoundfile.h"
#include "numberformat.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace templates {

// A sheet as the workbook lists it.
struct SheetEntry
{
    QString name;
    // Where the sheet's records begin in the workbook stream.
    quint32 position = 0;
    bool worksheet = false;
};

// What the first part of a BIFF8 workbook stream says about the whole workbook.
struct WorkbookGlobals
{
    QList<SheetEntry> sheets;
    bool from1904 = false;
    // The format of every cell format (XF), by index.
    std::vector<quint16> cellFormats;
    // The formats the workbook writes out; the others are built in.
    QHash<quint16, ValueKind> formatKinds;
    // Where the shared-string table begins, when there is one.
    std::optional<qint64> sharedStrings;

    ValueKind kindOfCellFormat(quint16 xf) const;
};

// Reads the workbook globals up to the shared-string table, which by the format follows the
// sheet list and the formats. Raises Problem::NotExcelWorkbook for a stream of another Excel
// version, Problem::PasswordProtected for an encrypted workbook, Problem::Damaged otherwise.
WorkbookGlobals readWorkbookGlobals(const CompoundStream &stream);

} // namespace templates
