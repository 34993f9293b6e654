/*
 * Runs whole files through checkFile and compares the findings, counts and callbacks that come
 * out. Most files are prepared samples in a folder named by a build macro, while the cycle test
 * writes its own. The tests cover faults of the file, faults of single rows and faults known only
 * after the last row. They also cover progress, cancelling, the limit of the list and a second
 * check that is given the first report.
 */
#include "checkfixtures.h"
#include "importcheck/filecheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>

using namespace importcheck;

namespace {

QString exportPath(const char *name)
{
    // The macro has to expand to a string literal, because it is joined with the slash at compile
    // time.
    return QStringLiteral(PDM_CHECK_EXPORTS "/") + QString::fromUtf8(name);
}

// Row, column and cause of every listed finding.
QList<std::tuple<int, int, Cause>> findingsOf(const Report &report)
{
    // The report's order is kept, so comparing this list also checks the order of the findings.
    QList<std::tuple<int, int, Cause>> found;
    for (const Fault &fault : report.faults)
        found.append({fault.row, fault.column, fault.cause});
    return found;
}

// The parameter is a file name; each format has to give the same findings for the same rows.
class ExportFormatTest : public testing::TestWithParam<const char *>
{
};

TEST_P(ExportFormatTest, FindsOneFaultOfEachCauseWhereItIs)
{
    // Comparing with a std::string compares the text rather than two pointers. The sheet of a CSV
    // file goes by the file's base name, whereas the workbooks have a sheet of their own name.
    const Report report =
        checkFile(exportPath(GetParam()),
                  GetParam() == std::string("export.csv") ? QStringLiteral("export") : QStringLiteral("物料"),
                  checkfixtures::itemSetup());
    // Rows are numbered as in the spreadsheet, with the header as row 1, and columns count from 0.
    // So {3, 1} is the second data row and its name column.
    const QList<std::tuple<int, int, Cause>> expected = {
        {3, 1, Cause::RequiredEmpty},  {4, 4, Cause::NotNumber},     {5, 4, Cause::OutOfRange},
        {6, 5, Cause::NotDate},        {7, 6, Cause::NotBoolean},    {8, 2, Cause::UnknownCode},
        {9, 2, Cause::ResolvedByName}, {10, 0, Cause::DuplicateKey},
    };
    EXPECT_EQ(findingsOf(report), expected);
    // The nine data rows are rows 2 to 10. Eight of them have a finding, but the one in row 9 is a
    // warning, which leaves seven faulty rows; rows 2 and 9 are the two without a fault.
    EXPECT_EQ(report.summary.rowsRead, 9);
    EXPECT_EQ(report.summary.rowsWithFaults, 7);
    EXPECT_EQ(report.summary.rowsWithoutFault, 2) << "the row whose unit resolved by name is imported";
    EXPECT_EQ(report.summary.warnings, 1);
    EXPECT_EQ(report.summary.byCause[size_t(Cause::NotNumber)], 1);
    EXPECT_TRUE(report.hasFaults());
    EXPECT_FALSE(report.cancelled);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ExportFormatTest,
                         testing::Values("export.xls", "export.xlsx", "export.csv"));

TEST(FileCheckTest, HandsOnEveryRowWithTheValuesTheImportReceives)
{
    QStringList dates;
    CheckOptions options;
    // Index 5 is the FUseDate field, as ordered in itemSetup().
    options.checkedRow = [&](const CheckedRow &row) { dates.append(row.values.at(5).text); };
    checkFile(exportPath("export.xlsx"), QStringLiteral("物料"), checkfixtures::itemSetup(), options);
    // Rejected rows are handed on as well, so the count is that of all rows read.
    ASSERT_EQ(dates.size(), 9);
    EXPECT_EQ(dates.first(), QStringLiteral("2024-01-31")) << "a date cell of the workbook";
}

TEST(FileCheckTest, AMappedColumnTheSheetLacksIsOneFaultOfTheFileBeforeAnyRow)
{
    CheckSetup setup = checkfixtures::itemSetup();
    // Field 4 is the safety stock, now mapped to a column that the file does not have.
    setup.fields[4].mapping = QStringLiteral("库存");
    const Report report = checkFile(exportPath("export.csv"), QStringLiteral("export"), setup);
    ASSERT_FALSE(report.faults.isEmpty());
    EXPECT_EQ(report.faults.first().cause, Cause::MissingColumn);
    // Row 0 means the file as a whole, since real rows start at 1 with the header.
    EXPECT_EQ(report.faults.first().row, 0);
    EXPECT_EQ(report.summary.byCause[size_t(Cause::MissingColumn)], 1);
    EXPECT_EQ(report.summary.byCause[size_t(Cause::NotNumber)], 0) << "the field took its default";
}

class LargeExportTest : public testing::TestWithParam<const char *>
{
};

TEST_P(LargeExportTest, FindsFaultsFarApartInAWholeSheet)
{
    const QString path = exportPath(GetParam());
    const QString sheet = path.endsWith(u".csv") ? QStringLiteral("large") : QStringLiteral("物料");
    std::vector<templates::ReadProgress> progress;
    CheckOptions options;
    options.progress = [&](const templates::ReadProgress &step) { progress.push_back(step); };
    const Report report = checkFile(path, sheet, checkfixtures::itemSetup(), options);
    EXPECT_EQ(report.summary.rowsRead, 60000);
    // These are the first, a middle and the last of the data rows, which run from 2 to 60001. A
    // reader that lost or renumbered rows along the way would shift the later ones.
    EXPECT_EQ(findingsOf(report),
              (QList<std::tuple<int, int, Cause>>{
                  {2, 4, Cause::NotNumber}, {30001, 4, Cause::NotNumber}, {60001, 4, Cause::NotNumber}}));
    // Stops the test here if no step was reported, because back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().done, progress.back().total);
    // Progress may stand still between two steps but must not go back.
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1].done, progress[i].done);
}

INSTANTIATE_TEST_SUITE_P(CsvAndXlsx, LargeExportTest, testing::Values("large.csv", "large.xlsx"));

TEST(FileCheckTest, ACancelledCheckStopsAndSaysSo)
{
    // An atomic counter keeps the test independent of the thread on which the callbacks run.
    std::atomic<int> rows = 0;
    CheckOptions options;
    options.checkedRow = [&](const CheckedRow &) { ++rows; };
    // The counts below are exactly 500, so the check has to ask before each further row; asking
    // once per block of rows would overshoot.
    options.cancelled = [&] { return rows >= 500; };
    const Report report =
        checkFile(exportPath("large.csv"), QStringLiteral("large"), checkfixtures::itemSetup(), options);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.summary.rowsRead, 500);
    EXPECT_EQ(rows, 500);
}

TEST(FileCheckTest, ADamagedWorkbookRaisesAClearError)
{
    // The error is caught by hand because its number and description are examined. If nothing is
    // thrown, the line after the call fails the test.
    try {
        checkFile(exportPath("damaged.xlsx"), QStringLiteral("物料"), checkfixtures::itemSetup());
        ADD_FAILURE() << "a damaged workbook was checked";
    } catch (const automation::AutomationError &error) {
        EXPECT_EQ(error.number(), automation::error::GenericFailure);
        EXPECT_FALSE(error.description().isEmpty());
    }
}

TEST(FileCheckTest, ListsAtMostTheLimitButCountsEveryFault)
{
    CheckSetup setup = checkfixtures::itemSetup();
    setup.fields[1].mapping.clear(); // every row: a required field without column or default
    // Takes away the column with the three bad numbers, so that the missing name is the one fault
    // of each row and the totals below come out even.
    setup.fields[4].mapping.clear();
    const Report report = checkFile(exportPath("large.csv"), QStringLiteral("large"), setup);
    EXPECT_EQ(report.faults.size(), maxListedFaults);
    EXPECT_EQ(report.summary.byCause[size_t(Cause::RequiredEmpty)], 60000);
    // Listed and unlisted faults add up to all 60000, so the limit shortens the list but not the
    // counts.
    EXPECT_EQ(report.faultsNotListed, 60000 - maxListedFaults);
    EXPECT_EQ(report.summary.rowsWithFaults, 60000);
}

TEST(FileCheckTest, ACycleFoundAtTheEndRejectsRowsCountedGoodAndASecondReadKnowsIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bom.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A contains B and B contains A, which closes a cycle over rows 2 and 3. Row 4 also has A as
    // parent but leads to an item outside the cycle, so it stays good.
    file.write("父项,子项,用量\nA,B,1\nB,A,1\nA,1.01.001,2\n");
    // Closing writes out the buffered text before the check opens the file by its path.
    file.close();
    CheckSetup setup;
    setup.projectType = 1;
    setup.fields = {checkfixtures::field(QStringLiteral("FItemID"), QStringLiteral("父项物料代码"),
                                         QStringLiteral("VARCHAR(80)"), 8, QStringLiteral("父项")),
                    checkfixtures::field(QStringLiteral("FChildItemID"), QStringLiteral("子项物料代码"),
                                         QStringLiteral("VARCHAR(80)"), 8, QStringLiteral("子项"))};
    setup.baseData = checkfixtures::baseData();
    const Report first = checkFile(path, QStringLiteral("bom"), setup);
    EXPECT_EQ(findingsOf(first),
              (QList<std::tuple<int, int, Cause>>{{2, 1, Cause::Cycle}, {3, 1, Cause::Cycle}}));
    EXPECT_EQ(first.summary.rowsWithFaults, 2);
    EXPECT_EQ(first.summary.rowsWithoutFault, 1);

    QList<int> rejected;
    CheckOptions again;
    // Only the address is passed, so the first report must stay alive and unchanged during the
    // second check.
    again.previous = &first;
    again.checkedRow = [&](const CheckedRow &row) {
        if (row.rejected())
            rejected.append(row.row);
    };
    const Report second = checkFile(path, QStringLiteral("bom"), setup, again);
    // The first check learns of the cycle after its last row, too late for the row callback. With
    // the earlier report at hand, the second one hands on rows 2 and 3 as rejected already.
    EXPECT_EQ(rejected, QList<int>({2, 3}));
    EXPECT_EQ(second.summary.rowsWithFaults, 2);
}

} // namespace

namespace {

// The sheet with the project's name wins even beside others. A single sheet is taken whatever its
// name; with several foreign sheets, or none, the answer is empty instead of a guess.
TEST(SheetToCheckTest, TakesTheProjectsSheetElseTheOnlyOne)
{
    const QString items = QStringLiteral("物料");
    EXPECT_EQ(sheetToCheck({QStringLiteral("BOM"), items}, items), items);
    EXPECT_EQ(sheetToCheck({QStringLiteral("rejected")}, items), QStringLiteral("rejected"));
    EXPECT_EQ(sheetToCheck({QStringLiteral("A"), QStringLiteral("B")}, items), QString());
    EXPECT_EQ(sheetToCheck({}, items), QString());
}

} // namespace
