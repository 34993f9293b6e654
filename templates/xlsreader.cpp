#include "xlsreader.h"

#include "celltext.h"
#include "compoundfile.h"
#include "firstrow.h"
#include "sharedstrings.h"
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
    std::optional<CompoundStream> stream = compound.rootStream(u"Workbook");
    if (!stream)
        raise(Problem::NotExcelWorkbook);
    WorkbookGlobals globals = readWorkbookGlobals(*stream);
    return {std::move(*stream), std::move(globals)};
}

QString cellText(const FirstRowCell &cell, const WorkbookGlobals &globals,
                 const QHash<quint32, QString> &shared)
{
    switch (cell.kind) {
    case FirstRowCell::Kind::Text:
        return cell.text;
    case FirstRowCell::Kind::SharedText:
        return shared.value(cell.sharedIndex);
    case FirstRowCell::Kind::Boolean:
        return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FirstRowCell::Kind::Number:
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

QStringList headerNames(QFile &file, const QString &sheet)
{
    const Workbook workbook = openWorkbook(file);
    const QList<SheetEntry> &sheets = workbook.globals.sheets;
    const auto found = std::find_if(sheets.begin(), sheets.end(), [&](const SheetEntry &entry) {
        return entry.worksheet && entry.name == sheet;
    });
    if (found == sheets.end())
        raise(Problem::NoSuchSheet);

    const std::map<quint16, FirstRowCell> cells = readFirstRow(workbook.stream, found->position);
    std::set<quint32> wanted;
    for (const auto &[column, cell] : cells) {
        if (cell.kind == FirstRowCell::Kind::SharedText)
            wanted.insert(cell.sharedIndex);
    }
    if (!wanted.empty() && !workbook.globals.sharedStrings)
        raise(Problem::Damaged);
    const QHash<quint32, QString> shared =
        wanted.empty() ? QHash<quint32, QString>{}
                       : readSharedStrings(workbook.stream, *workbook.globals.sharedStrings, wanted);

    // Columns run from the first to the last cell with a text; an empty one is named "F" and its
    // 1-based column number.
    QStringList names;
    for (const auto &[column, cell] : cells) {
        const QString text = cellText(cell, workbook.globals, shared);
        if (text.isEmpty())
            continue;
        while (names.size() < column)
            names.append(QStringLiteral("F%1").arg(names.size() + 1));
        names.append(text);
    }
    return names;
}

} // namespace templates::xls
