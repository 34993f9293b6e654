#include "templates/celltext.h"
#include "templates/templatereader.h"
#include "testsupport.h"
#include "workbooks.h"

#include <QFile>

#include <freexl.h>
#include <memory>

// The reader checked against FreeXL, an independent reader of the same format, on every test
// workbook FreeXL reads (it takes the whole workbook into memory, so the declared-huge one is left
// out, and it neither refuses encrypted workbooks nor reads long texts split across records).
namespace {

struct FreeXlClose
{
    void operator()(const void *handle) const { freexl_close(handle); }
};
using FreeXlHandle = std::unique_ptr<const void, FreeXlClose>;

FreeXlHandle openWithFreeXl(const QString &path)
{
    const void *handle = nullptr;
    const int result = freexl_open(QFile::encodeName(path).constData(), &handle);
    FreeXlHandle owned(handle);
    if (result != FREEXL_OK || !handle)
        ADD_FAILURE() << "FreeXL cannot open " << path.toStdString();
    return owned;
}

QString freeXlText(const FreeXL_CellValue &value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return templates::numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(value.value.text_value);
    default:
        return {};
    }
}

QStringList freeXlHeader(const void *handle, unsigned short sheet)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, sheet) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK || rows == 0)
        return {};
    QStringList names;
    qsizetype last = 0;
    for (unsigned short column = 0; column < columns; ++column) {
        FreeXL_CellValue value;
        if (freexl_get_cell_value(handle, 0, column, &value) != FREEXL_OK)
            value.type = FREEXL_CELL_NULL;
        const QString text = freeXlText(value);
        names.append(text.isEmpty() ? QStringLiteral("F%1").arg(column + 1) : text);
        if (!text.isEmpty())
            last = column + 1;
    }
    return names.mid(0, last);
}

// The sheets and headers the reader finds in `path` against those FreeXL finds in `freeXlPath`.
void expectAgreement(const QString &path, const QString &freeXlPath)
{
    const FreeXlHandle handle = openWithFreeXl(freeXlPath);
    ASSERT_TRUE(handle);
    unsigned int count = 0;
    ASSERT_EQ(freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &count), FREEXL_OK);
    QStringList sheets;
    for (unsigned short sheet = 0; sheet < count; ++sheet) {
        const char *name = nullptr;
        ASSERT_EQ(freexl_get_worksheet_name(handle.get(), sheet, &name), FREEXL_OK);
        sheets.append(QString::fromUtf8(name));
        SCOPED_TRACE(sheets.last().toStdString());
        EXPECT_EQ(templates::headerNames(path, sheets.last()), freeXlHeader(handle.get(), sheet));
    }
    EXPECT_EQ(templates::sheetNames(path), sheets);
}

TEST(FreeXlAgreementTest, SheetsAndHeadersAreThoseFreeXlReads)
{
    for (const char *file : {"two_sheets.xls", "headers.xls", "hidden_sheet.xls", "indexed.xls",
                             "no_cells.xls", "mini_stream.xls", "large_sectors.xls"}) {
        SCOPED_TRACE(file);
        expectAgreement(workbook(file), workbook(file));
    }
}

// FreeXL reads only a stream named "Workbook": it is handed copies of the Excel 5.0/95 workbooks
// with their "Book" stream named so, which the reader must read as it reads the originals.
TEST(FreeXlAgreementTest, Excel5SheetsAndHeadersAreThoseFreeXlReadsInTheirCodePage)
{
    for (const char *file : {"biff5_cp936.xls", "biff5_cp950.xls", "biff5_cp932.xls", "biff5_cp1252.xls",
                             "biff5_cp1251.xls", "biff7_book.xls"}) {
        SCOPED_TRACE(file);
        const QString copy = workbook("workbook_stream/") + QString::fromLatin1(file);
        expectAgreement(workbook(file), copy);
        expectAgreement(copy, copy);
    }
}

} // namespace
