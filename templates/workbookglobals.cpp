#include "workbookglobals.h"

#include "biffrecords.h"
#include "continuedreader.h"
#include "littleendian.h"
#include "templateerror.h"
#include "workbooktext.h"

namespace templates {

namespace {

constexpr quint16 Biff5Version = 0x0500;
constexpr quint16 Biff8Version = 0x0600;
constexpr quint16 GlobalsType = 0x0005;
constexpr quint8 WorksheetType = 0x00;
// Cells name their format by a 16-bit index.
constexpr std::size_t MaxCellFormats = 65536;
// Sheets are numbered with 16 bits throughout the format.
constexpr qsizetype MaxSheets = 65535;

void requireSize(const BiffRecord &record, qint64 size)
{
    if (record.body.size() < size)
        raise(Problem::Damaged);
}

// The version of the workbook whose globals begin with `bof`.
BiffVersion bofVersion(const std::optional<BiffRecord> &bof)
{
    if (!bof || bof->id != record::Bof || bof->body.size() < 4)
        raise(Problem::NotExcelWorkbook);
    const char *body = bof->body.constData();
    if (le::u16(body + 2) != GlobalsType)
        raise(Problem::NotExcelWorkbook);
    switch (le::u16(body)) {
    case Biff5Version:
        return BiffVersion::Biff5;
    case Biff8Version:
        return BiffVersion::Biff8;
    default:
        raise(Problem::NotExcelWorkbook);
    }
}

SheetEntry sheetEntry(BiffCursor &cursor, const BiffRecord &record, WorkbookText &text)
{
    requireSize(record, 6);
    const char *body = record.body.constData();
    SheetEntry sheet;
    sheet.position = le::u32(body);
    sheet.worksheet = le::u8(body + 5) == WorksheetType;
    ContinuedReader reader(cursor, record, 6);
    sheet.name = text.sheetName(reader);
    return sheet;
}

} // namespace

ValueKind WorkbookGlobals::kindOfCellFormat(quint16 xf) const
{
    if (xf >= cellFormats.size())
        return ValueKind::Number;
    const quint16 format = cellFormats[xf];
    const auto written = formatKinds.constFind(format);
    return written != formatKinds.constEnd() ? *written : builtInFormatKind(format);
}

WorkbookGlobals readWorkbookGlobals(const CompoundStream &stream)
{
    BiffCursor cursor(stream, 0);
    WorkbookGlobals globals;
    globals.version = bofVersion(cursor.next());
    WorkbookText text(globals.version, globals.codePage);
    bool codePageRead = false;
    while (std::optional<BiffRecord> record = cursor.next()) {
        switch (record->id) {
        case record::Eof:
            return globals;
        case record::Sst:
            globals.sharedStrings = record->position;
            return globals;
        case record::FilePass:
            raise(Problem::PasswordProtected);
        case record::CodePage:
            // A workbook has one; a crafted stream of many would have a converter made for each.
            if (codePageRead)
                break;
            requireSize(*record, 2);
            codePageRead = true;
            globals.codePage = le::u16(record->body.constData());
            text = WorkbookText(globals.version, globals.codePage);
            break;
        case record::DateMode:
            requireSize(*record, 2);
            globals.from1904 = le::u16(record->body.constData()) == 1;
            break;
        case record::BoundSheet:
            if (globals.sheets.size() == MaxSheets)
                raise(Problem::Damaged);
            globals.sheets.append(sheetEntry(cursor, *record, text));
            break;
        case record::Xf:
            requireSize(*record, 4);
            if (globals.cellFormats.size() < MaxCellFormats)
                globals.cellFormats.push_back(le::u16(record->body.constData() + 2));
            break;
        case record::Format: {
            requireSize(*record, 2);
            const quint16 index = le::u16(record->body.constData());
            ContinuedReader reader(cursor, *record, 2);
            globals.formatKinds.insert(index, formatCodeKind(text.formatCode(reader)));
            break;
        }
        default:
            break;
        }
    }
    // The globals end with EOF before the stream does.
    raise(Problem::Damaged);
}

} // namespace templates
