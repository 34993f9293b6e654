/*
 * Checks what the preview shows for each cell: its text, its mark and its tip. previewCells
 * dresses one checked row with descriptions and faults, and previewLines takes raw rows, sends
 * them through a checker and returns finished lines. The first tests feed hand-made rows and
 * faults to previewCells, and the last one follows real rows through the whole path.
 */
#include "checkfixtures.h"
#include "importcheck/previewlines.h"

using namespace importcheck;
using checkfixtures::field;

namespace {

using Mark = PreviewCell::Mark;

// The field index ties a fault to a cell, and -1 stands for the file as a whole. Row and column
// are left as they are by default, since these cases do not set them.
Fault faultAt(int field, Cause cause, const char *text)
{
    Fault fault;
    fault.field = field;
    fault.cause = cause;
    fault.text = QString::fromUtf8(text);
    return fault;
}

// The first part describes the input and the last three members the cell expected from it.
struct CellCase
{
    const char *name;
    FieldValue value;
    const char *description;
    QList<Fault> faults;
    const char *text;
    Mark mark;
    const char *tip;
};

TEST(PreviewLinesTest, ACellShowsTheValueItsDefaultsDescriptionAndTheFaultsNamingIt)
{
    // The number beside a value is the column it came from, and -1 says that it is the field's
    // default. A description is added in brackets only to a default. The mark follows the gravest
    // fault whatever the order, while the tip keeps the order and puts each text on its own line.
    const QList<CellCase> cases = {
        {"a value from a column", {QStringLiteral("1.01"), 0}, "", {}, "1.01", Mark::None, ""},
        {"a column's value takes no description",
         {QStringLiteral("PCS"), 2},
         "个",
         {},
         "PCS",
         Mark::None,
         ""},
        {"a default with its description", {QStringLiteral("PCS"), -1}, "个", {}, "PCS (个)", Mark::None, ""},
        {"a default without description", {QStringLiteral("PCS"), -1}, "", {}, "PCS", Mark::None, ""},
        {"a fault",
         {QStringLiteral("x"), 0},
         "",
         {faultAt(0, Cause::NotNumber, "不是数字")},
         "x",
         Mark::Fault,
         "不是数字"},
        {"a warning",
         {QStringLiteral("KG"), 0},
         "",
         {faultAt(0, Cause::ResolvedByName, "千克 → KG")},
         "KG",
         Mark::Warning,
         "千克 → KG"},
        {"a fault after a warning marks a fault, and both are told",
         {QStringLiteral("KG"), 0},
         "",
         {faultAt(0, Cause::ResolvedByName, "千克 → KG"), faultAt(0, Cause::DuplicateKey, "重复")},
         "KG",
         Mark::Fault,
         "千克 → KG\n重复"},
        {"a warning after a fault leaves the fault",
         {QStringLiteral("KG"), 0},
         "",
         {faultAt(0, Cause::DuplicateKey, "重复"), faultAt(0, Cause::ResolvedByName, "千克 → KG")},
         "KG",
         Mark::Fault,
         "重复\n千克 → KG"},
        {"faults of other fields and of the file are not the cell's",
         {QStringLiteral("1"), 0},
         "",
         {faultAt(1, Cause::NotNumber, "别的字段"), faultAt(-1, Cause::MissingColumn, "文件")},
         "1",
         Mark::None,
         ""},
    };
    for (const CellCase &c : cases) {
        SCOPED_TRACE(c.name);
        CheckedRow row;
        row.values = {c.value};
        // The row has a single value, so field 0 is its only cell and faults for fields 1 and -1
        // must leave it untouched.
        const QList<PreviewCell> cells = previewCells(row, c.faults, {QString::fromUtf8(c.description)});
        ASSERT_EQ(cells.size(), 1);
        EXPECT_EQ(cells.first().text, QString::fromUtf8(c.text));
        EXPECT_EQ(cells.first().mark, c.mark);
        EXPECT_EQ(cells.first().tip, QString::fromUtf8(c.tip));
    }
}

TEST(PreviewLinesTest, ACellWithoutDescriptionListedShowsItsValue)
{
    CheckedRow row;
    row.values = {{QStringLiteral("a"), -1}, {QStringLiteral("b"), -1}};
    // One description for two values: the second cell must do without and not read past the end of
    // the list.
    const QList<PreviewCell> cells = previewCells(row, {}, {QStringLiteral("甲")});
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells.at(0).text, QStringLiteral("a (甲)"));
    EXPECT_EQ(cells.at(1).text, QStringLiteral("b"));
}

// The lines run through one checker: a later row is compared with the earlier ones.
TEST(PreviewLinesTest, LinesAreTheRowsInOrderThroughOneChecker)
{
    CheckSetup setup;
    // The first field is required and read from a column, so it can fail as empty or repeated. The
    // second has no column and shows its default in each line.
    setup.fields = {field(QStringLiteral("FNumber"), QStringLiteral("物料代码"),
                          QStringLiteral("VARCHAR(20)"), 8, QStringLiteral("代码")),
                    field(QStringLiteral("FUnitID"), QStringLiteral("单位"), QStringLiteral("INT"), 0, {},
                          QStringLiteral("PCS"), QStringLiteral("t_MeasureUnit"))};
    setup.baseData = checkfixtures::baseData();
    const QList<PreviewLine> lines =
        previewLines(setup, {QString(), QStringLiteral("个")}, {QStringLiteral("代码")},
                     {{1, {QStringLiteral("A")}}, {2, {QString()}}, {4, {QStringLiteral("A")}}});
    ASSERT_EQ(lines.size(), 3);
    const QList<std::tuple<int, QString, Mark>> expected = {
        {2, QStringLiteral("A"), Mark::None},
        {3, QString(), Mark::Fault},
        {5, QStringLiteral("A"), Mark::Fault},
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &[row, text, mark] = expected.at(i);
        EXPECT_EQ(lines.at(i).row, row) << "numbered as the spreadsheet numbers it";
        // Ends the test before at(0) and at(1) could reach beyond a shorter list.
        ASSERT_EQ(lines.at(i).cells.size(), 2);
        EXPECT_EQ(lines.at(i).cells.at(0).text, text);
        EXPECT_EQ(lines.at(i).cells.at(0).mark, mark);
        EXPECT_EQ(lines.at(i).cells.at(1).text, QStringLiteral("PCS (个)"));
        EXPECT_EQ(lines.at(i).cells.at(1).mark, Mark::None);
    }
    // The tip names the earlier row by its spreadsheet number too, so it says 2 for the row passed
    // in as 1.
    EXPECT_EQ(lines.at(2).cells.at(0).tip, QStringLiteral("导入关键字“A”与第 2 行重复。"));
}

} // namespace
