#include "workbookglobals.h"

#include "biffrecords.h"
#include "continuedreader.h"
#include "littleendian.h"
#include "templateerror.h"

namespace templates {

namespace {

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

void checkBof(const std::optional<BiffRecord> &bof)
{
    if (!bof || bof->id != record::Bof || bof->body.size() < 4)
        raise(Problem::NotExcelWorkbook);
    const char *body = bof->body.constData();
    if (le::u16(body) != Biff8Version || le::u16(body + 2) != GlobalsType)
        raise(Problem::NotExcelWorkbook);
}

SheetEntry sheetEntry(const BiffRecord &record)
{
    requireSize(record, 8);
    const char *body = record.body.constData();
    const quint8 length = le::u8(body + 6);
    const bool wide = (le::u8(body + 7) & 0x01) != 0;
    requireSize(record, 8 + qint64(length) * (wide ? 2 : 1));
    SheetEntry sheet;
    sheet.position = le::u32(body);
    sheet.worksheet = le::u8(body + 5) == WorksheetType;
    sheet.name = wide ? le::utf16(body + 8, length) : QString::fromLatin1(body + 8, length);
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
    checkBof(cursor.next());
    WorkbookGlobals globals;
    while (std::optional<BiffRecord> record = cursor.next()) {
        switch (record->id) {
        case record::Eof:
            return globals;
        case record::Sst:
            globals.sharedStrings = record->position;
            return globals;
        case record::FilePass:
            raise(Problem::PasswordProtected);
        case record::DateMode:
            requireSize(*record, 2);
            globals.from1904 = le::u16(record->body.constData()) == 1;
            break;
        case record::BoundSheet:
            if (globals.sheets.size() == MaxSheets)
                raise(Problem::Damaged);
            globals.sheets.append(sheetEntry(*record));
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
            globals.formatKinds.insert(index, formatCodeKind(reader.unicodeString()));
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
