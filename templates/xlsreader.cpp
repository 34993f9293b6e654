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

QString cellText(const StoredCell &cell, const WorkbookGlobals &globals,
                 const QHash<quint32, QString> &shared)
{
    switch (cell.kind) {
    case StoredCell::Kind::Text:
        return cell.text;
    case StoredCell::Kind::SharedText:
        return shared.value(cell.sharedIndex);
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

QList<QStringList> rowTexts(QFile &file, const QString &sheet, int firstRow, int lastRow)
{
    const Workbook workbook = openWorkbook(file);
    const QList<SheetEntry> &sheets = workbook.globals.sheets;
    const auto found = std::find_if(sheets.begin(), sheets.end(), [&](const SheetEntry &entry) {
        return entry.worksheet && entry.name == sheet;
    });
    if (found == sheets.end())
        raise(Problem::NoSuchSheet);

    const std::map<quint16, StoredRow> rows =
        readStoredRows(workbook.stream, found->position, quint16(firstRow), quint16(lastRow),
                       WorkbookText(workbook.globals.version, workbook.globals.codePage));
    std::set<quint32> wanted;
    for (const auto &[row, cells] : rows) {
        for (const auto &[column, cell] : cells) {
            if (cell.kind == StoredCell::Kind::SharedText)
                wanted.insert(cell.sharedIndex);
        }
    }
    if (!wanted.empty() && !workbook.globals.sharedStrings)
        raise(Problem::Damaged);
    const QHash<quint32, QString> shared =
        wanted.empty() ? QHash<quint32, QString>{}
                       : readSharedStrings(workbook.stream, *workbook.globals.sharedStrings, wanted);

    QList<QStringList> texts(std::max(lastRow - firstRow + 1, 0));
    for (const auto &[row, cells] : rows) {
        for (const auto &[column, cell] : cells)
            placeCell(texts[row - firstRow], column, cellText(cell, workbook.globals, shared));
    }
    return texts;
}

} // namespace templates::xls
