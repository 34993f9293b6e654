#pragma once

#include "biffrecords.h"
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

// What the first part of a workbook stream (BIFF5 or BIFF8) says about the whole workbook.
struct WorkbookGlobals
{
    BiffVersion version = BiffVersion::Biff8;
    // The code page of a BIFF5 workbook's texts, from its CODEPAGE record (Windows Western
    // without one).
    quint16 codePage = 1252;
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
// sheet list and the formats (a BIFF5 workbook has none and is read to the globals' end). Texts
// are decoded in the code page of the first CODEPAGE record before them, which Excel writes ahead
// of the formats and sheets (later ones are passed over). Raises Problem::NotExcelWorkbook for a stream of
// another Excel version, Problem::PasswordProtected for an encrypted workbook, Problem::UnknownCodePage for
// texts in a code page that cannot be decoded, Problem::Damaged otherwise.
WorkbookGlobals readWorkbookGlobals(const CompoundStream &stream);

} // namespace templates
