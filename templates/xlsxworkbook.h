#pragma once

#include "templatereader.h"
#include "ziparchive.h"

#include <QList>
#include <QString>

namespace templates::xlsx {

// A sheet as the workbook lists it, with the archive entry of its cells.
struct SheetEntry
{
    QString name;
    // Empty when the workbook's relationships do not name the sheet's part.
    QString part;
    bool worksheet = true;
};

// What the workbook part and its relationships say about the whole workbook.
struct Workbook
{
    QList<SheetEntry> sheets;
    bool from1904 = false;
    // The entries of the styles and the shared strings; empty when the workbook has none.
    QString stylesPart;
    QString sharedStringsPart;
};

inline constexpr auto workbookPart = "xl/workbook.xml";
inline constexpr int maxSheets = 4096;
// The most the small parts (workbook, relationships, styles) may unpack to.
inline constexpr qint64 maxSmallPartSize = 64 * 1024 * 1024;
// The most the streamed parts may unpack to before the reader has what it needs from them (the
// parser takes some 10 to 30 MB a second): of a sheet, what precedes the rows wanted and those
// rows, a few megabytes in a workbook Excel writes; of the shared strings, the texts up to the
// last one those rows use, which may stand anywhere in a large table.
inline constexpr qint64 maxSheetPartRead = qint64(64) << 20;
// Of a sheet read past the rows of a preview, to its end: its rows are handed on one at a time, so
// this bounds only the time a read may take (some 30 seconds), not its memory.
inline constexpr qint64 maxWholeSheetPartRead = qint64(8) << 30;
// The most rows a read of a sheet part may take for a preview (its header row and data rows),
// bounded by maxSheetPartRead.
inline constexpr int maxPreviewSheetRows = maxPreviewRows + 1;

// Whether a read of rows `firstRow` to `lastRow` takes more rows than a preview: it then reads the
// sheet part to its end, and the shared strings with it.
inline bool readsWholeSheet(int firstRow, int lastRow)
{
    return lastRow - firstRow >= maxPreviewSheetRows;
}
inline constexpr qint64 maxSharedStringsRead = qint64(512) << 20;

// Reads xl/workbook.xml and xl/_rels/workbook.xml.rels. Raises Problem::TooManySheets past
// maxSheets, Problem::Damaged for parts that are no workbook's.
Workbook readWorkbook(const ZipArchive &archive);

} // namespace templates::xlsx
