#include "xlsreader.h"

#include "celltext.h"
#include "compoundfile.h"
#include "rowtexts.h"
#include "sharedstrings.h"
#include "storedcells.h"
#include "templateerror.h"
#include "workbookglobals.h"

#include <algorithm>

namespace templates::xls {

namespace {

// The last row of a sheet.
constexpr int maxRow = 65535;

struct Workbook
{
    CompoundStream stream;
    WorkbookGlobals globals;
};

Workbook openWorkbook(QFile &file)
{
    const CompoundFile compound(file);
    // Excel 5.0/95 names the stream "Book"; a workbook saved for both versions holds both, and the
    // newer one is read. The stream's first record tells the version, whatever its name.
    std::optional<CompoundStream> stream = compound.rootStream(u"Workbook");
    if (!stream)
        stream = compound.rootStream(u"Book");
    // An Excel workbook saved with a password is a compound file holding the encrypted package.
    if (!stream)
        raise(compound.rootStream(u"EncryptedPackage") ? Problem::PasswordProtected
                                                       : Problem::NotExcelWorkbook);
    WorkbookGlobals globals = readWorkbookGlobals(*stream);
    return {std::move(*stream), std::move(globals)};
}

QString cellText(const StoredCell &cell, const WorkbookGlobals &globals, WorkbookSharedStrings &shared)
{
    switch (cell.kind) {
    case StoredCell::Kind::Text:
        return cell.text;
    case StoredCell::Kind::SharedText:
        return shared.text(cell.sharedIndex);
    case StoredCell::Kind::Boolean:
        return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case StoredCell::Kind::Number:
        return valueText(cell.number, globals.kindOfCellFormat(cell.cellFormat), globals.from1904);
    }
    return {};
}

} // namespace

QStringList sheetNames(QFile &file)
{
    const Workbook workbook = openWorkbook(file);
    QStringList names;
    for (const SheetEntry &sheet : workbook.globals.sheets) {
        if (sheet.worksheet)
            names.append(sheet.name);
    }
    return names;
}

bool readRows(QFile &file, const QString &sheet, int firstRow, int lastRow, const RowVisitor &visit,
              const RowReadLimits &limits)
{
    const Workbook workbook = openWorkbook(file);
    const QList<SheetEntry> &sheets = workbook.globals.sheets;
    const auto found = std::find_if(sheets.begin(), sheets.end(), [&](const SheetEntry &entry) {
        return entry.worksheet && entry.name == sheet;
    });
    if (found == sheets.end())
        raise(Problem::NoSuchSheet);
    if (lastRow < firstRow || firstRow > maxRow)
        return true;

    WorkbookSharedStrings shared(workbook.stream, workbook.globals.sharedStrings, limits.sharedStringMemory);
    RowBuilder builder;
    const auto handOn = [&](quint16 row, StoredRow &cells, qint64 position) {
        for (const auto &[column, cell] : cells)
            builder.place(column, cellText(cell, workbook.globals, shared));
        QStringList rowCells = builder.take();
        return rowCells.isEmpty() || visit({row, std::move(rowCells)}, {position, workbook.stream.size()});
    };
    return readStoredRows(
        workbook.stream, found->position, quint16(firstRow), quint16(std::min(lastRow, maxRow)),
        WorkbookText(workbook.globals.version, workbook.globals.codePage), handOn, limits.heldRowMemory);
}

} // namespace templates::xls
