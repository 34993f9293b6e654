/*
 * Checks that sheet names and header cells of Excel 5.0/95 workbooks come out as the right Unicode
 * text, and that a longer workbook of that kind gives the right rows. Each case pairs a workbook
 * with the texts expected from it; the parameterized test lists the sheets first and then asks for
 * the header by the first expected name, so both steps depend on the same decoding. A separate
 * test follows one workbook from its sheet list through header and rows to a sheet without cells.
 */
#include "templates/templatereader.h"
#include "testsupport.h"
#include "workbooks.h"

// Excel 5.0/95 workbooks (BIFF5 and BIFF7, in a "Book" stream), written record by record by
// make_workbooks.py, read through the same calls as Excel 97-2003 ones.
namespace {

struct CodePageCase
{
    const char *file;
    // Goes into the printed description of a case alone; the reader gets the path and has to find
    // the code page from the workbook.
    const char *codePage;
    QStringList sheets;
    QStringList header;
};

void PrintTo(const CodePageCase &c, std::ostream *out)
{
    *out << c.file << " (code page " << c.codePage << ")";
}

class CodePageTest : public ::testing::TestWithParam<CodePageCase>
{
};

TEST_P(CodePageTest, SheetNamesAndHeaderAreDecodedByTheWorkbooksCodePage)
{
    const CodePageCase &c = GetParam();
    const QString path = workbook(c.file);
    // Stops the case here on a mismatch: the header is looked up by a decoded sheet name, so a
    // second failure would add nothing.
    ASSERT_EQ(templates::sheetNames(path), c.sheets);
    EXPECT_EQ(templates::headerNames(path, c.sheets.first()), c.header);
}

INSTANTIATE_TEST_SUITE_P(
    Excel5, CodePageTest,
    ::testing::Values(
        CodePageCase{"biff5_cp936.xls",
                     "936",
                     {QStringLiteral("物料"), QStringLiteral("BOM")},
                     {QStringLiteral("物料编码"), QStringLiteral("名称"), QStringLiteral("规格型号")}},
        CodePageCase{"biff5_cp950.xls",
                     "950",
                     {QStringLiteral("零件清單"), QStringLiteral("BOM")},
                     {QStringLiteral("料號"), QStringLiteral("品名"), QStringLiteral("規格")}},
        // Two of the Shift_JIS characters end with the byte of a backslash.
        CodePageCase{"biff5_cp932.xls",
                     "932",
                     {QStringLiteral("部品表"), QStringLiteral("BOM")},
                     {QStringLiteral("品番"), QStringLiteral("品名"), QStringLiteral("ソース")}},
        // The euro sign tells Windows Western from Latin-1.
        CodePageCase{"biff5_cp1252.xls",
                     "1252",
                     {QStringLiteral("Stückliste"), QStringLiteral("BOM")},
                     {QStringLiteral("Größe"), QStringLiteral("Preis €"), QStringLiteral("Señal")}},
        CodePageCase{"biff5_cp1251.xls",
                     "1251",
                     {QStringLiteral("Детали"), QStringLiteral("BOM")},
                     {QStringLiteral("Код"), QStringLiteral("Название")}},
        CodePageCase{"biff5_no_code_page.xls",
                     "none, Windows Western",
                     {QStringLiteral("Teile")},
                     {QStringLiteral("Maß €")}}),
    [](const ::testing::TestParamInfo<CodePageCase> &param) {
        // GoogleTest allows letters, digits and underscores in these names, so the part from the
        // dot on is cut: "biff5_cp936.xls" becomes "biff5_cp936".
        return QString::fromLatin1(param.param.file).section(u'.', 0, 0).toStdString();
    });

TEST(Excel5WorkbookTest, AnExcel95WorkbookIsReadThroughTheTemplateReader)
{
    // Its stream is long enough to lie in sectors of its own, beside records the reader passes over.
    const QString path = workbook("biff7_book.xls");
    EXPECT_EQ(templates::sheetNames(path), (QStringList{QStringLiteral("物料清单"), QStringLiteral("空表")}));
    EXPECT_EQ(templates::headerNames(path, QStringLiteral("物料清单")),
              (QStringList{QStringLiteral("物料编码"), QStringLiteral("物料名称"), QStringLiteral("数量")}));
    // The header is not among the data rows: a limit of 2 gives M-001 and M-002.
    EXPECT_EQ(templates::dataRows(path, QStringLiteral("物料清单"), 2),
              (QList<QStringList>{{QStringLiteral("M-001"), QStringLiteral("零件1"), QStringLiteral("1")},
                                  {QStringLiteral("M-002"), QStringLiteral("零件2"), QStringLiteral("2")}}));
    const QList<QStringList> all =
        templates::dataRows(path, QStringLiteral("物料清单"), templates::maxPreviewRows);
    // Also keeps last() below from being called on an empty list.
    ASSERT_EQ(all.size(), 300);
    EXPECT_EQ(all.last(),
              (QStringList{QStringLiteral("M-300"), QStringLiteral("零件300"), QStringLiteral("300")}));
    // A sheet without cells has an empty header and raises no error.
    EXPECT_EQ(templates::headerNames(path, QStringLiteral("空表")), QStringList());
}

} // namespace
