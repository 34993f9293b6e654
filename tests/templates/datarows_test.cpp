/*
 * Reads the data rows below a sheet's header from xls, xlsx and csv samples and compares them cell
 * by cell with what each file should give. The table of Preview cases covers formats, gaps and row
 * limits. The separate tests show that reading stops at the limit, so faults further down are not
 * met, and that dataRows() refuses a file or sheet with the same message as headerNames().
 */
#include "templates/templatereader.h"
#include "testsupport.h"
#include "workbooks.h"

namespace {

using Rows = QList<QStringList>;

struct Preview
{
    const char *file;
    const char *sheet;
    int maxRows;
    // Rows may differ in length: a gap before a filled cell is an empty string, while nothing is
    // added after the last one.
    Rows rows;
};

void PrintTo(const Preview &preview, std::ostream *out)
{
    *out << preview.file << " " << preview.sheet << " " << preview.maxRows;
}

class DataRowsTest : public ::testing::TestWithParam<Preview>
{
};

TEST_P(DataRowsTest, GivesTheRowsAfterTheHeaderByColumn)
{
    const Preview &preview = GetParam();
    EXPECT_EQ(templates::dataRows(workbook(preview.file), QString::fromUtf8(preview.sheet), preview.maxRows),
              preview.rows);
}

// The third row is blank and kept only because A-4 follows. With a limit of 3 it still counts
// towards the limit but is dropped as the last row, which is why that case expects just the first
// two.
const Rows openpyxlRows = {
    {"A-1", "7", "0.25", "1999-12-31", "", "", "FALSE", "", "", "螺栓"},
    {"A-2", "", "", "", "第五列"},
    {},
    {"A-4"},
};

// The limit counts rows in the sheet, not rows with contents: rows.xls with a limit of 2 gives one
// row, as the second is blank and nothing after it is read. A cell past the last header column is
// still returned.
INSTANTIATE_TEST_SUITE_P(
    Formats, DataRowsTest,
    ::testing::Values(
        // Fewer rows than asked; an empty row kept before a later one, none at the end.
        Preview{"rows.xls",
                "Rows",
                20,
                {{"A-1", "", "2.5", "2024-05-01"}, {}, {"A-3", "螺栓", "", "", "beyond the header"}}},
        Preview{"rows.xls", "Rows", 2, {{"A-1", "", "2.5", "2024-05-01"}}},
        Preview{"rows.xls", "Rows", 1, {{"A-1", "", "2.5", "2024-05-01"}}},
        Preview{"rows.xls", "Rows", 0, {}},
        Preview{"headers.xls", "Gaps", 5, {{"A-1", "x", "Bolt", "y", "z", "beyond the header"}}},
        Preview{"two_sheets.xls", "BOM", 5, {}},
        Preview{"biff5_cells.xls", "Cells", 20, {{"A-1", "螺栓", "2.5"}, {}, {"A-3", "垫圈"}}},
        Preview{"biff5_cells.xls", "StartsLater", 20, {{"only"}}},
        Preview{"late_strings.xls", "Late", 2, {{"data 1 x", "数据1"}, {"data 2 xx", "数据2"}}},
        Preview{"openpyxl.xlsx", "物料", 20, openpyxlRows},
        Preview{"openpyxl.xlsx", "物料", 3, openpyxlRows.mid(0, 2)},
        Preview{"openpyxl.xlsx", "Empty", 20, {}},
        Preview{"handmade.xlsx", "表一", 20, {{"", "数据", "-12.5", "0.0015"}, {}, {"四"}}},
        Preview{"commented.xlsx", "Sheet1", 20, {{"7", "螺栓"}}}, Preview{"xls_named.xlsx", "物料", 20, {}},
        Preview{"utf8_bom.csv", "utf8_bom", 20, {{"A-1", "螺栓", "", "个"}, {}, {"A-2", "垫圈, 平", "x"}}},
        Preview{"utf8_bom.csv", "utf8_bom", 1, {{"A-1", "螺栓", "", "个"}}},
        Preview{"gb18030.csv", "gb18030", 20, {{"1.01", "螺栓", "M8"}, {"1.02", "螺母"}}},
        Preview{"semicolons.csv", "semicolons", 20, {{"A-1", "Bolt \"M8\"", "1,5", "x"}}},
        Preview{"empty.csv", "empty", 20, {}},
        // A quote never closed beyond the rows asked for is never met.
        Preview{"late_unclosed_quote.csv", "late_unclosed_quote", 1, {{"A-1", "Bolt"}}}),
    [](const ::testing::TestParamInfo<Preview> &param) {
        // Dots are not allowed in test names, and the index tells cases of the same file apart:
        // the first one becomes "rows_xls_0".
        return QString::fromUtf8(param.param.file).replace(u'.', u'_').toStdString() + "_" +
               std::to_string(param.index);
    });

TEST(DataRowsTest, ReadsOnlyTheRowsAskedFor)
{
    // What is wrong past the rows asked for goes unnoticed; within them it is refused.
    struct Case
    {
        const char *file;
        const char *sheet;
        // A row limit that ends before the faulty place, while the next field is one that reaches
        // it. For the csv file, one row is read without trouble and the second meets the open
        // quote.
        int within;
        int beyond;
    };
    for (const Case &c : {Case{"rows_out_of_order.xlsx", "Sheet1", 1, 3},
                          Case{"late_unclosed_quote.csv", "late_unclosed_quote", 1, 2}}) {
        SCOPED_TRACE(c.file);
        EXPECT_NO_THROW(templates::dataRows(workbook(c.file), QString::fromUtf8(c.sheet), c.within));
        EXPECT_THROW(templates::dataRows(workbook(c.file), QString::fromUtf8(c.sheet), c.beyond),
                     automation::AutomationError);
    }
}

TEST(DataRowsTest, RefusesWhatHeaderNamesRefuses)
{
    for (const auto &[file, sheet] :
         {std::pair{"two_sheets.xls", "Routing"}, std::pair{"handmade.xlsx", "表二"},
          std::pair{"gb18030.csv", "other"}, std::pair{"missing.xlsx", "Sheet1"}}) {
        SCOPED_TRACE(file);
        // Asking for no rows must not skip the check of file and sheet, so a limit of 0 is tried
        // as well.
        for (const int maxRows : {0, 5}) {
            std::optional<QString> headerError;
            std::optional<QString> rowsError;
            try {
                templates::headerNames(workbook(file), QString::fromUtf8(sheet));
            } catch (const automation::AutomationError &error) {
                headerError = error.description();
            }
            try {
                templates::dataRows(workbook(file), QString::fromUtf8(sheet), maxRows);
            } catch (const automation::AutomationError &error) {
                rowsError = error.description();
            }
            // Asserted first, because two empty optionals compare equal and the test would pass
            // with neither call refusing.
            ASSERT_TRUE(headerError.has_value());
            EXPECT_EQ(rowsError, headerError);
        }
    }
}

} // namespace
