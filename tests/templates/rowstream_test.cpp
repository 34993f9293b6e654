/*
 * Checks templates::readRows, which hands rows to a visitor one at a time, against dataRows and
 * headerNames, which return them as lists. Small helpers collect the streamed rows into the same
 * layout as the preview, and outcomeOf turns a raised error into a value, so that rows and
 * refusals can be compared alike. One suite runs this comparison over many small workbooks, sound
 * and damaged; another reads large sheets whose expected cells are computed from the row index,
 * with default and with small memory limits. The visitor's return value steers the read: true asks
 * for the next row, false ends it.
 */
#include "templates/rowstream.h"
#include "templates/templatereader.h"
#include "testsupport.h"
#include "workbooks.h"

#include <QLocale>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// readRows hands on every row of a sheet as the preview reads its first ones, whatever the sheet's
// size, and refuses what the preview refuses.
namespace {

using templates::ReadProgress;
using templates::RowReadLimits;
using templates::TemplateRow;
using Rows = QList<QStringList>;
// The rows a read gave, or the description of the error it raised.
using Outcome = std::variant<Rows, QString>;

// Runs a read and keeps either its rows or the text of its AutomationError. The two are different
// alternatives of the variant, so a refusal never compares equal to rows, not even to an empty
// list. Any other exception passes through and fails the test.
template <typename Read> Outcome outcomeOf(Read read)
{
    try {
        return read();
    } catch (const automation::AutomationError &error) {
        return error.description();
    }
}

// The rows 1 to `maxRows` of a sheet through readRows, laid out as dataRows lays them out.
Rows streamedPreview(const QString &path, const QString &sheet, int maxRows, const RowReadLimits &limits = {})
{
    Rows rows;
    templates::readRows(
        path, sheet, 1,
        [&](const TemplateRow &row, const ReadProgress &) {
            // The first row past the wanted ones ends the read. It has to be read for that, so
            // damage in it can raise an error here that the preview of the same length does not
            // meet.
            if (row.index > maxRows)
                return false;
            // Fills the gap left by rows the reader did not hand on with empty lists. After row 1,
            // a row with index 3 resizes the list to 2 and is then appended as the third entry.
            // This relies on rising indexes: a lower one would cut off rows already collected.
            rows.resize(row.index - 1);
            rows.append(row.cells);
            return true;
        },
        limits);
    return rows;
}

// The first row of a sheet through readRows, named as headerNames names its cells.
Rows streamedHeader(const QString &path, const QString &sheet)
{
    // Stays empty when the first row handed on is not row 0, which is how a blank first row shows
    // itself here.
    std::optional<QStringList> first;
    templates::readRows(path, sheet, 0, [&](const TemplateRow &row, const ReadProgress &) {
        if (row.index == 0) {
            first = row.cells;
            for (qsizetype column = 0; column < first->size(); ++column) {
                // An empty cell is named by its column counted from 1: the cell at index 1 becomes
                // "F2".
                if ((*first)[column].isEmpty())
                    (*first)[column] = QStringLiteral("F%1").arg(column + 1);
            }
        }
        // One row is enough, whether it is row 0 or a later one.
        return false;
    });
    // Without a row 0 the result is one empty list and not an empty Rows, because the caller wraps
    // the result of headerNames in a list of one as well.
    return first ? Rows{*first} : Rows{QStringList()};
}

class FirstRowsTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(FirstRowsTest, AreThoseOfThePreviewAndTheHeader)
{
    const QString path = workbook(GetParam());
    QStringList sheets;
    try {
        sheets = templates::sheetNames(path);
    } catch (const automation::AutomationError &) {
        // What refuses the sheet list refuses the rows too.
        sheets = {QStringLiteral("Sheet1")};
    }
    for (const QString &sheet : sheets) {
        SCOPED_TRACE(sheet.toStdString());
        // readRows reads a row further than the preview to know that the rows wanted are over:
        // where the two differ, readRows has met what a longer preview refuses.
        const Outcome whole =
            outcomeOf([&] { return templates::dataRows(path, sheet, templates::maxPreviewRows); });
        // Accepts a streamed result that equals the preview of the same length or, failing that,
        // the longest preview. With damage just behind the wanted rows, the short preview gives
        // rows while readRows raises an error; `whole` must then hold that same error.
        const auto expectSame = [&](const Outcome &streamed, const Outcome &expected) {
            if (streamed != expected) {
                EXPECT_EQ(streamed, whole) << "the preview gives " << ::testing::PrintToString(expected);
            }
        };
        for (const int maxRows : {1, 3, templates::maxPreviewRows}) {
            SCOPED_TRACE(maxRows);
            expectSame(outcomeOf([&] { return streamedPreview(path, sheet, maxRows); }),
                       outcomeOf([&] { return templates::dataRows(path, sheet, maxRows); }));
        }
        // The header is wrapped as a single row so that both sides have the type Outcome.
        expectSame(outcomeOf([&] { return streamedHeader(path, sheet); }),
                   outcomeOf([&] { return Rows{templates::headerNames(path, sheet)}; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FirstRowsTest,
    ::testing::Values("booleans.xls", "declared_huge.xls", "garbage.xls", "headers.xls", "hidden_sheet.xls",
                      "indexed.xls", "large_sectors.xls", "late_cell.xls", "late_strings.xls",
                      "mini_stream.xls", "no_cells.xls", "no_workbook_stream.xls", "password.xls", "rows.xls",
                      "scattered_rows.xls", "text_file.xls", "truncated.xls", "two_sheets.xls",
                      "biff4_book.xls", "biff5_cells.xls", "biff5_cp1251.xls", "biff5_cp932.xls",
                      "biff5_label_past_record.xls", "biff5_truncated.xls", "biff5_unknown_code_page.xls",
                      "biff7_book.xls", "xlsx_named.xls", "bad_shared_index.xlsx", "broken_xml.xlsx",
                      "commented.xlsx", "deep_xml.xlsx", "encrypted_package.xlsx", "handmade.xlsx",
                      "missing_part.xlsx", "not_a_workbook.xlsx", "openpyxl.xlsx", "rows_out_of_order.xlsx",
                      "too_many_columns.xlsx", "truncated_zip.xlsx", "unpacks_too_large.xlsx",
                      "with_doctype.xlsx", "xls_named.xlsx", "bad_encoding.csv", "binary.csv", "empty.csv",
                      "gb18030.csv", "late_unclosed_quote.csv", "long_line.csv", "no_separator.csv",
                      "semicolons.csv", "tabs.csv", "unclosed_quote.csv", "utf16.csv", "utf8_bom.csv"),
    [](const ::testing::TestParamInfo<const char *> &param) {
        // Test names may not contain a dot; replacing it keeps the extension visible, as in
        // "xlsx_named_xls".
        return QString::fromUtf8(param.param).replace(u'.', u'_').toStdString();
    });

// A large generated sheet: its rows after the header, each row's cells a function of its index.
struct LargeSheet
{
    const char *file;
    const char *sheet;
    // Index of the first row asked for and expected; row 0 is the header row. With `rows` it gives
    // the last index: 1 and 70000 end at 70000, 0 and 400 end at 399.
    int firstRow;
    int rows;
    // An empty list means that the row is blank and must not reach the visitor.
    std::function<QStringList(int)> cells;
    RowReadLimits limits;
};

void PrintTo(const LargeSheet &sheet, std::ostream *out)
{
    *out << sheet.file << " memory " << sheet.limits.sharedStringMemory << "/" << sheet.limits.heldRowMemory;
}

QString half(int twice)
{
    // Writes half of a number without floating point: 3 gives "1.5", 4 gives "2". The argument
    // must not be negative, since the division drops the sign of -1.
    return twice % 2 == 0 ? QString::number(twice / 2) : QStringLiteral("%1.5").arg(twice / 2);
}

QStringList manyStringsRow(int r)
{
    // The text differs in every row, which makes the shared strings many, and its tail of x varies
    // in length from 0 to 6. Row 1000 gives "物料01000-xxxxxx", "500", "类0" and, as a multiple of
    // 1000, the fourth cell "第1000行".
    QStringList cells{QStringLiteral("物料%1-").arg(r, 5, 10, QChar(u'0')) + QString(r % 7, u'x'), half(r),
                      QStringLiteral("类%1").arg(r % 10)};
    if (r % 1000 == 0)
        cells.append(QStringLiteral("第%1行").arg(r));
    return cells;
}

QStringList nearRowLimitRow(int r)
{
    // Quarters are exact in binary, so the shortest form has no rounding tail: row 3 gives "0.75",
    // row 4 gives "1".
    return {QStringLiteral("行%1").arg(r, 5, 10, QChar(u'0')),
            QString::number(r * 0.25, 'g', QLocale::FloatingPointShortest)};
}

QStringList scatteredRow(int r)
{
    // Row 0 gives "R000" and "0.5", row 1 gives "R001" and "1.5".
    return {QStringLiteral("R%1").arg(r, 3, 10, QChar(u'0')), half(2 * r + 1)};
}

QStringList manyRowsCsvRow(int r)
{
    // Blank lines at 1234, 6234 and so on up to 196234, 40 in 200000 rows.
    if (r % 5000 == 1234)
        return {};
    return {QStringLiteral("K%1").arg(r, 6, 10, QChar(u'0')), QStringLiteral("名称%1").arg(r),
            QString::number(r % 97)};
}

// Shared strings far past a budget this small go to the temporary file.
constexpr RowReadLimits smallMemory{64 * 1024, 4 * 1024};

class LargeSheetTest : public ::testing::TestWithParam<LargeSheet>
{
};

TEST_P(LargeSheetTest, EveryRowIsHandedOnInOrderWithProgressToTheEnd)
{
    const LargeSheet &large = GetParam();
    int expected = large.firstRow;
    int visited = 0;
    ReadProgress last;
    bool progressOrdered = true;
    const bool ended = templates::readRows(
        workbook(large.file), QString::fromUtf8(large.sheet), large.firstRow,
        [&](const TemplateRow &row, const ReadProgress &progress) {
            // Moves past indexes whose row is blank: after row 1233 of the CSV file, `expected`
            // goes from 1234 to 1235. A row left out by mistake has cells, so the loop stops at it
            // and the next check fails.
            while (large.cells(expected).isEmpty())
                ++expected;
            EXPECT_EQ(row.index, expected);
            EXPECT_EQ(row.cells, large.cells(row.index)) << row.index;
            // `done` may not go back or exceed `total`; `total` itself may grow during the read
            // but not shrink.
            progressOrdered = progressOrdered && progress.done >= last.done &&
                              progress.done <= progress.total && progress.total >= last.total;
            last = progress;
            expected = row.index + 1;
            ++visited;
            // Ends the read at the first wrong row, which would otherwise be followed by a failure
            // for each of up to 200000 rows.
            return !::testing::Test::HasFailure();
        },
        large.limits);
    EXPECT_TRUE(ended);
    // One past the last row, so rows missing at the end are noticed too: 1 + 70000 = 70001.
    EXPECT_EQ(expected, large.firstRow + large.rows);
    EXPECT_TRUE(progressOrdered);
    EXPECT_GT(last.total, 0);
    // `last` comes from the visitor's final call, so the progress handed on with the last row must
    // already be complete.
    EXPECT_EQ(last.done, last.total);
    // Guards against a generator that returns blank rows too freely, which the loop above would
    // skip in silence. The CSV sheet hands on 199960 rows, well above the 180000 needed.
    EXPECT_GT(visited, large.rows * 9 / 10);
}

TEST_P(LargeSheetTest, AVisitorThatSaysStopEndsTheRead)
{
    const LargeSheet &large = GetParam();
    for (const int wanted : {1, 250}) {
        SCOPED_TRACE(wanted);
        int visited = 0;
        EXPECT_FALSE(templates::readRows(
            workbook(large.file), QString::fromUtf8(large.sheet), large.firstRow,
            [&](const TemplateRow &, const ReadProgress &) { return ++visited < wanted; }, large.limits));
        // The visitor must not be called again once it has returned false.
        EXPECT_EQ(visited, wanted);
    }
}

TEST_P(LargeSheetTest, ThePreviewGivesTheSameFirstRows)
{
    const LargeSheet &large = GetParam();
    Rows expected;
    // The preview leaves out row 0, so the list starts at 1 even for the sheet whose firstRow is
    // 0. The second bound is the last row index, 399 for that sheet.
    for (int r = 1; r <= std::min(templates::maxPreviewRows, large.firstRow + large.rows - 1); ++r)
        expected.append(large.cells(r));
    const QString path = workbook(large.file);
    const QString sheet = QString::fromUtf8(large.sheet);
    EXPECT_EQ(templates::dataRows(path, sheet, templates::maxPreviewRows), expected);
    EXPECT_EQ(streamedPreview(path, sheet, templates::maxPreviewRows, large.limits), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Generated, LargeSheetTest,
    ::testing::Values(LargeSheet{"many_strings.xlsx", "Sheet1", 1, 70000, manyStringsRow, {}},
                      LargeSheet{"many_strings.xlsx", "Sheet1", 1, 70000, manyStringsRow, smallMemory},
                      LargeSheet{"near_row_limit.xls", "Rows", 1, 65535, nearRowLimitRow, {}},
                      LargeSheet{"near_row_limit.xls", "Rows", 1, 65535, nearRowLimitRow, smallMemory},
                      LargeSheet{"scattered_rows.xls", "Scattered", 0, 400, scatteredRow, {}},
                      // A stretch of some twenty rows at a time.
                      LargeSheet{"scattered_rows.xls", "Scattered", 0, 400, scatteredRow, smallMemory},
                      LargeSheet{"many_rows.csv", "many_rows", 1, 200000, manyRowsCsvRow, {}}),
    [](const ::testing::TestParamInfo<LargeSheet> &param) {
        // The index keeps names unique where a file is listed twice with different limits:
        // "many_strings_0" and "many_strings_1".
        return QString::fromUtf8(param.param.file).section(u'.', 0, 0).toStdString() + "_" +
               std::to_string(param.index);
    });

TEST(RowStreamTest, PassesOverACellThatComesAfterItsRowInASheetInOrder)
{
    const QString path = workbook("late_cell.xls");
    // The second row stays in place as an empty list, so the rows after it keep their indexes.
    const Rows rows{{QStringLiteral("A-1")}, {}, {QStringLiteral("A-3")}, {QStringLiteral("A-4")}};
    EXPECT_EQ(templates::dataRows(path, QStringLiteral("Late"), 10), rows);
    EXPECT_EQ(streamedPreview(path, QStringLiteral("Late"), 10), rows);
}

TEST(RowStreamTest, RefusesDamageBeyondThePreviewAsThePreviewRefusesIt)
{
    // Rows out of order and a shared string past the table: the preview of the first row alone
    // does not reach them; a read of every row raises what a longer preview raises.
    for (const char *file : {"rows_out_of_order.xlsx", "bad_shared_index.xlsx", "late_unclosed_quote.csv"}) {
        SCOPED_TRACE(file);
        const QString path = workbook(file);
        const QString sheet = templates::sheetNames(path).first();
        const Outcome refused = outcomeOf([&] { return templates::dataRows(path, sheet, 10); });
        // Without a refusal here there would be no error for the full read to match.
        ASSERT_TRUE(std::holds_alternative<QString>(refused));
        EXPECT_EQ(outcomeOf([&] {
                      templates::readRows(path, sheet, 0,
                                          [](const TemplateRow &, const ReadProgress &) { return true; });
                      // Reached if the full read raises nothing; the empty Rows then differs from
                      // the refusal and fails the comparison.
                      return Rows();
                  }),
                  refused);
    }
}

} // namespace
