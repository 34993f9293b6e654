/*
 * Feeds sheet rows to a RowChecker and compares the faults and values it reports. A checker is
 * built from a field setup and the sheet's header, and faults of the file as a whole can be read
 * from it at once. Then check takes the rows one by one and remembers keys, so a test that wants
 * independent results needs a new checker. For BOMs, finish comes last and gives the faults that
 * show only when all links are known. Rows are passed in counted from 0 with the header as row 0,
 * while faults carry the number a spreadsheet shows, one higher.
 */
#include "checkfixtures.h"
#include "importcheck/rowchecker.h"

#include <optional>

using namespace importcheck;
using checkfixtures::field;

namespace {

using checkfixtures::itemHeader;
using checkfixtures::itemSetup;

// Lets a row be written as plain literals, which are decoded as UTF-8.
QStringList cells(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// A row without faults, one cell for each column of itemHeader. Tests change one cell of a copy,
// so that a fault can only stem from that cell. The setup's eighth field has no cell here and
// takes its default.
const QStringList goodRow = cells({"1.01.003", "垫圈", "PCS", "WG", "10", "2024-01-31", "是"});

// One cell that breaks one rule, with the fault expected in both languages.
struct RuleCase
{
    const char *name;
    int column; // the cell changed in goodRow
    const char *value;
    Cause cause;
    const char *chinese; // the fault's text in Chinese
    const char *english; // and in English
};

// Google Test calls this for its messages, which then show the name and not the bytes of the
// struct.
void PrintTo(const RuleCase &c, std::ostream *out)
{
    *out << c.name;
}

class RuleCaseTest : public testing::TestWithParam<RuleCase>
{
};

TEST_P(RuleCaseTest, FindsTheFaultWhereItIsInBothLanguages)
{
    const RuleCase &c = GetParam();
    QStringList row = goodRow;
    row[c.column] = QString::fromUtf8(c.value);
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        // A new checker for each language: the row's key is the same both times, and one checker
        // would report the second as a duplicate.
        RowChecker checker(itemSetup(english ? checkfixtures::englishTexts() : chineseText), itemHeader);
        const CheckedRow checked = checker.check(6, row);
        ASSERT_EQ(checked.faults.size(), 1);
        const Fault &fault = checked.faults.first();
        EXPECT_EQ(fault.cause, c.cause);
        EXPECT_EQ(fault.row, 7) << "numbered as the spreadsheet numbers it";
        EXPECT_EQ(fault.column, c.column);
        EXPECT_EQ(fault.columnName, itemHeader.at(c.column));
        // The first seven fields are mapped to the columns in the same order, so the index of the
        // field equals that of the column.
        EXPECT_EQ(fault.field, c.column);
        EXPECT_EQ(fault.text, QString::fromUtf8(english ? c.english : c.chinese));
        // A warning such as a code found by its name is listed among the faults but does not keep
        // the row from being imported.
        EXPECT_EQ(checked.rejected(), !isWarning(c.cause));
    }
}

// A single blank counts as empty. Length is counted in characters: the eleven Chinese ones are
// above the limit of 10 and reported as 11. Names of fields and codes stay Chinese in the English
// texts, as they come from the setup. 千克 is the name of a unit and is replaced by its code KG,
// which is only reported.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleCaseTest,
    testing::Values(
        RuleCase{"RequiredEmpty", 1, " ", Cause::RequiredEmpty, "“物料名称”是必录项，不能为空。",
                 "\"物料名称\" is required and must not be empty."},
        RuleCase{"TextTooLong", 1, "一二三四五六七八九十一", Cause::OutOfRange,
                 "长度为 11 个字符，超过了 10 个字符的上限。",
                 "11 characters long, above the limit of 10 characters."},
        RuleCase{"NotNumber", 4, "十", Cause::NotNumber, "“十”不是数字。", "\"十\" is no number."},
        RuleCase{
            "NotDate", 5, "2024-13-01", Cause::NotDate,
            "“2024-13-01”不是日期：可用的格式如 2024-01-31、2024/1/31、20240131、2024年1月31日。",
            "\"2024-13-01\" is no date: use forms such as 2024-01-31, 2024/1/31, 20240131 or 2024年1月31日."},
        RuleCase{"NotBoolean", 6, "也许", Cause::NotBoolean,
                 "“也许”不是是否值：应为 0/1、true/false、是/否 或 Y/N。",
                 "\"也许\" is no yes/no value: use 0/1, true/false, 是/否 or Y/N."},
        RuleCase{"UnknownCode", 2, "PSC", Cause::UnknownCode,
                 "“PSC”不是“基本计量单位”的代码；相近的代码：PCS、KG、M。",
                 "\"PSC\" is no code of \"基本计量单位\"; the nearest codes: PCS, KG, M."},
        RuleCase{"ResolvedByName", 2, "千克", Cause::ResolvedByName, "千克 → KG", "千克 → KG"},
        RuleCase{"AssistantDataByCategory", 3, "YCL", Cause::UnknownCode,
                 "“YCL”不是“物料属性”的代码；相近的代码：WG、ZZ。",
                 "\"YCL\" is no code of \"物料属性\"; the nearest codes: WG, ZZ."}));

TEST(RowCheckerTest, TakesTheValuesTheImportWouldReceive)
{
    RowChecker checker(itemSetup(), itemHeader);
    EXPECT_TRUE(checker.fileFaults().isEmpty());
    // Several cells are written differently from what the import receives: the unit by name, 1.50
    // with a spare zero, the date with slashes, and y for yes.
    const CheckedRow row =
        checker.check(1, cells({"1.01.003", "垫圈", "千克", "WG", "1.50", "2024/1/5", "y"}));
    // Eight values from seven cells: there is one for each field, and the last field is fed by its
    // default.
    ASSERT_EQ(row.values.size(), 8);
    QStringList taken;
    for (const FieldValue &value : row.values)
        taken.append(value.text);
    // Expected are KG for 千克, 1.5 for 1.50, 2024-01-05 for 2024/1/5 and 1 for y. The closing 2 is
    // the default.
    EXPECT_EQ(taken, cells({"1.01.003", "垫圈", "KG", "WG", "1.5", "2024-01-05", "1", "2"}));
    EXPECT_EQ(row.values.at(7).column, -1) << "the default value";
    EXPECT_EQ(row.cells.at(2), QStringLiteral("千克")) << "the row as read stays as read";
    // Only the replaced name is reported; bringing the number, the date and the yes into their
    // final form is no fault.
    ASSERT_EQ(row.faults.size(), 1);
    EXPECT_EQ(row.faults.first().code, QStringLiteral("KG"));
    EXPECT_FALSE(row.rejected());
}

TEST(RowCheckerTest, NamesAmbiguousNamesWithTheirCodes)
{
    // A setup of a single field, so that each row has one cell and its first fault is the one of
    // interest.
    CheckSetup setup;
    setup.fields = {field(QStringLiteral("FBOMGroup"), QStringLiteral("BOM组别"),
                          QStringLiteral("VARCHAR(80)"), 8, QStringLiteral("组别"), {},
                          QStringLiteral("ICBomGroup"))};
    setup.baseData = checkfixtures::baseData();
    RowChecker checker(setup, {QStringLiteral("组别")});
    const CheckedRow row = checker.check(1, {QStringLiteral("机加件")});
    ASSERT_EQ(row.faults.size(), 1);
    EXPECT_EQ(row.faults.first().cause, Cause::AmbiguousName);
    // 机加件 is the name of two codes, so none is chosen and both are listed for the user.
    EXPECT_EQ(row.faults.first().text, QStringLiteral("“机加件”是“BOM组别”的多个代码的名称：02.01、02.02。"));
    // 电机类 belongs to one code only and is replaced by it, with a note instead of a rejection.
    EXPECT_EQ(checker.check(2, {QStringLiteral("电机类")}).faults.first().text,
              QStringLiteral("电机类 → 01.01"));
}

TEST(RowCheckerTest, ARequiredFieldWithoutColumnOrDefaultFaultsEveryRow)
{
    CheckSetup setup = itemSetup();
    // Without a mapping the second field gets nothing from the sheet, although its column is still
    // in the header.
    setup.fields[1].mapping.clear();
    RowChecker checker(setup, itemHeader);
    for (int sheetRow : {1, 2}) {
        // The row has just two cells, and both rows carry the same key, so further faults can
        // follow. Only the first is looked at, hence ASSERT_GE and not an exact count.
        const CheckedRow row = checker.check(sheetRow, goodRow.mid(0, 1) + goodRow.mid(0, 1));
        ASSERT_GE(row.faults.size(), 1);
        EXPECT_EQ(row.faults.first().cause, Cause::RequiredEmpty);
        // -1 stands for no column, as there is no cell to point at.
        EXPECT_EQ(row.faults.first().column, -1);
        EXPECT_EQ(row.faults.first().text,
                  QStringLiteral("“物料名称”是必录项，但既没有映射的列，也没有默认值。"));
    }
}

// One combination of flags, mapping, cell and default for a setup with a single field.
struct FedCase
{
    const char *name;
    // The cases show two bits at work: 8 makes the field required, and 32 together with it (40)
    // demands a column that a default cannot replace. 32 alone requires nothing, and 2048 changes
    // nothing.
    qint32 flags;
    bool mapped;      // whether the field's column is in the sheet
    const char *cell; // the column's value in the row
    const char *defaultValue;
    const char *fault; // the text of the row's one fault, nullptr for none
};

TEST(RowCheckerTest, ARequiredFieldIsFedAsItsFlagsSay)
{
    const char *unfed = "“名称”是必录项，但既没有映射的列，也没有默认值。";
    const char *empty = "“名称”是必录项，不能为空。";
    const char *columnOnly = "“名称”是必录项，必须有映射的列，默认值不能代替。";
    // In the second case the cell holds a blank and the default is "x", yet the row is at fault: a
    // default serves a field without a column, not an empty cell.
    const QList<FedCase> cases = {
        {"required, from its column", 8, true, "v", "", nullptr},
        {"required, its column empty", 8, true, " ", "x", empty},
        {"required, from its default", 8, false, "", "x", nullptr},
        {"required, neither column nor default", 8, false, "", "", unfed},
        {"default fixed, from its column", 40, true, "v", "x", nullptr},
        {"default fixed, its column empty", 40, true, "", "", empty},
        {"default fixed, a default does not stand in for the column", 40, false, "", "x", columnOnly},
        {"default fixed, neither column nor default", 40, false, "", "", columnOnly},
        {"other bits do not matter", 40 | 2048, false, "", "x", columnOnly},
        {"the default fixed alone requires nothing", 32, false, "", "x", nullptr},
        {"not required", 0, false, "", "", nullptr},
    };
    const QStringList header = {QStringLiteral("名称")};
    for (const FedCase &c : cases) {
        SCOPED_TRACE(c.name);
        CheckSetup setup;
        // An unmapped field is made by leaving its mapping empty; the header keeps its one column
        // in all cases.
        setup.fields = {field(QStringLiteral("FName"), QStringLiteral("名称"), QStringLiteral("VARCHAR(80)"),
                              c.flags, c.mapped ? QStringLiteral("名称") : QString(),
                              QString::fromUtf8(c.defaultValue))};
        RowChecker checker(setup, header);
        const CheckedRow row = checker.check(1, {QString::fromUtf8(c.cell)});
        // For a row that should be fine, the text of the first fault found goes into the message;
        // value(0) gives an empty fault if there is none.
        if (!c.fault) {
            EXPECT_TRUE(row.faults.isEmpty()) << row.faults.value(0).text.toStdString();
            continue;
        }
        ASSERT_EQ(row.faults.size(), 1);
        EXPECT_EQ(row.faults.first().cause, Cause::RequiredEmpty);
        // The fault points at the field's cell when a column is mapped and at no column otherwise.
        EXPECT_EQ(row.faults.first().column, c.mapped ? 0 : -1);
        EXPECT_EQ(row.faults.first().text, QString::fromUtf8(c.fault));
        EXPECT_TRUE(row.rejected());
    }
}

TEST(RowCheckerTest, AFieldThatNeedsAColumnSaysSoInEnglish)
{
    CheckSetup setup;
    setup.fields = {field(QStringLiteral("FName"), QStringLiteral("名称"), QStringLiteral("VARCHAR(80)"), 40,
                          {}, QStringLiteral("x"))};
    setup.localize = checkfixtures::englishTexts();
    RowChecker checker(setup, {QStringLiteral("名称")});
    // The cell's content has no bearing here, as the field is not mapped to the column.
    const CheckedRow row = checker.check(1, {QString()});
    ASSERT_EQ(row.faults.size(), 1);
    EXPECT_EQ(
        row.faults.first().text,
        QStringLiteral(
            "\"名称\" is required and needs a mapped column; a default value does not stand in for one."));
}

TEST(RowCheckerTest, ADefaultIsCheckedAsAValue)
{
    CheckSetup setup = itemSetup();
    // Defaults go through the same checks as cells: 40000 is outside the eighth field's range. The
    // fault then stands in every row that takes the default, here without a column.
    setup.fields[7].defaultValue = QStringLiteral("40000");
    RowChecker checker(setup, itemHeader);
    const CheckedRow row = checker.check(1, goodRow);
    ASSERT_EQ(row.faults.size(), 1);
    EXPECT_EQ(row.faults.first().cause, Cause::OutOfRange);
    EXPECT_EQ(row.faults.first().column, -1);
}

TEST(RowCheckerTest, RefusesAnImportKeyMetBefore)
{
    RowChecker checker(itemSetup(), itemHeader);
    EXPECT_TRUE(checker.check(1, goodRow).faults.isEmpty());
    QStringList other = goodRow;
    // Only the key differs from the first row, so repeated values in the other columns are no
    // fault.
    other[0] = QStringLiteral("1.01.004");
    EXPECT_TRUE(checker.check(2, other).faults.isEmpty());
    // The first row was passed as 1, so the message names it as row 2. The row in between does not
    // make the checker forget it.
    const CheckedRow again = checker.check(9, goodRow);
    ASSERT_EQ(again.faults.size(), 1);
    EXPECT_EQ(again.faults.first().cause, Cause::DuplicateKey);
    EXPECT_EQ(again.faults.first().text, QStringLiteral("导入关键字“1.01.003”与第 2 行重复。"));
    EXPECT_EQ(again.faults.first().column, 0);
}

TEST(RowCheckerTest, TellsTheFileOfMissingColumnsAndUnreadBaseData)
{
    CheckSetup setup = itemSetup();
    // Holds codes for units of measure and nothing else, so the codes of 物料属性 count as unread, not
    // as unknown.
    auto partial = std::make_shared<BaseData>();
    partial->setCodes({projectserver::BaseDataSource::MeasureUnit, 0},
                      checkfixtures::codes({{QStringLiteral("PCS"), QStringLiteral("个")}}));
    setup.baseData = partial;
    // Four columns are kept and the fifth gets blanks around its name. The columns for the date
    // and the yes/no value are missing.
    const QStringList header = itemHeader.mid(0, 4) + QStringList{QStringLiteral(" 安全库存 ")};
    RowChecker checker(setup, header);
    QList<std::pair<Cause, QString>> found;
    for (const Fault &fault : checker.fileFaults()) {
        // Row 0 marks a fault of the file as a whole, as no data row has that number.
        EXPECT_EQ(fault.row, 0);
        found.append({fault.cause, fault.text});
    }
    // The order is part of the check: the field with unread codes comes before the missing
    // columns.
    const QList<std::pair<Cause, QString>> expected = {
        {Cause::CodesUnchecked, QStringLiteral("字段“物料属性”的基础资料无法读取，其代码未检查。")},
        {Cause::MissingColumn, QStringLiteral("映射的列“启用日期”在工作表中不存在（字段“启用日期”）。")},
        {Cause::MissingColumn,
         QStringLiteral("映射的列“批次”在工作表中不存在（字段“是否采用业务批次管理”）。")},
    };
    EXPECT_EQ(found, expected);
    // One entry for each field. The last three are -1: two have a mapped column that the sheet
    // lacks, the eighth has no column and lives on its default.
    EXPECT_EQ(checker.fieldColumns(), QList<int>({0, 1, 2, 3, 4, -1, -1, -1}))
        << "a header name matches without its blanks";
    // 不知道 would be refused if the codes had been read. The two fields with missing columns do not
    // fault the row either.
    const CheckedRow row = checker.check(1, cells({"1.01.003", "垫圈", "PCS", "不知道", "1"}));
    EXPECT_TRUE(row.faults.isEmpty()) << "unchecked codes are taken as they are";
}

// BOM rows: parent, child, quantity.
CheckSetup bomSetup(std::shared_ptr<BaseData> baseData = checkfixtures::baseData())
{
    CheckSetup setup;
    setup.projectType = 1;
    // Parent and child carry flags 40 and so need a mapped column. The quantity has 8 and could
    // fall back on its default of 1.
    setup.fields = {
        field(QStringLiteral("FItemID"), QStringLiteral("父项物料代码"), QStringLiteral("VARCHAR(80)"), 40,
              QStringLiteral("父项")),
        field(QStringLiteral("FChildItemID"), QStringLiteral("子项物料代码"), QStringLiteral("VARCHAR(80)"),
              40, QStringLiteral("子项")),
        field(QStringLiteral("FChildAuxQty"), QStringLiteral("用量"), QStringLiteral("Decimal(28,10)"), 8,
              QStringLiteral("用量"), QStringLiteral("1")),
    };
    setup.fields[1].page = 2;
    setup.fields[2].page = 2;
    setup.baseData = std::move(baseData);
    return setup;
}

const QStringList bomHeader = {QStringLiteral("父项"), QStringLiteral("子项"), QStringLiteral("用量")};

// Keeps apart what check reports for a row at once and what finish reports after the last one.
struct BomRun
{
    QList<CheckedRow> rows;
    QList<Fault> wholeFile;
};

// Rows are numbered from 1, so the link at index 0 is reported as row 2; the row numbers in the
// tests below follow from this.
BomRun runBom(const QList<QStringList> &links, const CheckSetup &setup = bomSetup())
{
    RowChecker checker(setup, bomHeader);
    BomRun run;
    for (int i = 0; i < links.size(); ++i)
        run.rows.append(checker.check(i + 1, links.at(i)));
    // Has to come after all rows: a child may turn out to be a parent further down, and a cycle
    // may be closed by the last link.
    run.wholeFile = checker.finish();
    return run;
}

// Keeps the order in which the faults were reported and does not drop repeats, so the tests check
// both.
QList<int> rowsOf(const QList<Fault> &faults, Cause cause)
{
    QList<int> rows;
    for (const Fault &fault : faults) {
        if (fault.cause == cause)
            rows.append(fault.row);
    }
    return rows;
}

TEST(BomStructureTest, NamesCyclesOfOneTwoAndFiveLinks)
{
    const BomRun run = runBom({
        cells({"P1", "1.01.001", "2"}),                   // row 2: fine
        cells({"S", "S", "1"}),                           // row 3: a part of itself
        cells({"A", "B", "1"}),                           // rows 4 and 5: A and B contain each other
        cells({"B", "A", "1"}), cells({"C1", "C2", "1"}), // rows 6 to 10: five links around
        cells({"C2", "C3", "1"}), cells({"C3", "C4", "1"}), cells({"C4", "C5", "1"}),
        cells({"C5", "C1", "1"}), cells({"C5", "1.01.002", "1"}), // row 11: leaves the cycle, on none itself
    });
    // Each link of a cycle gets a fault of its own: one for S, two for A and B, five for C1 to C5.
    // Row 11 starts at C5, a member of a cycle, but leads out of it and is not listed.
    EXPECT_EQ(rowsOf(run.wholeFile, Cause::Cycle), QList<int>({3, 4, 5, 6, 7, 8, 9, 10}));
    QStringList texts;
    for (const Fault &fault : run.wholeFile) {
        // Links of the same cycle share one text, so the eight faults come down to three texts,
        // one for each cycle.
        if (fault.cause == Cause::Cycle && !texts.contains(fault.text))
            texts.append(fault.text);
    }
    // A cycle is written from the parent met first in the file and ends with that same code, which
    // shows it closed.
    EXPECT_EQ(texts, QStringList({QStringLiteral("BOM 结构中有循环：S → S。"),
                                  QStringLiteral("BOM 结构中有循环：A → B → A。"),
                                  QStringLiteral("BOM 结构中有循环：C1 → C2 → C3 → C4 → C5 → C1。")}));
    EXPECT_EQ(run.wholeFile.first().column, 1) << "at the child's column";
}

TEST(BomStructureTest, WarnsOfChildrenThatAreNeitherItemsNorParents)
{
    const BomRun run = runBom({
        cells({"P1", "X1", "1"}),                                  // row 2: X1 unknown
        cells({"P1", "SUB", "1"}),                                 // row 3: SUB is a parent further down
        cells({"SUB", "1.01.001", "1"}), cells({"P2", "X1", "1"}), // row 5: X1 again
    });
    // SUB in row 3 is accepted because row 4 makes it a parent, though that row comes later. X1 is
    // reported in both rows that use it, not just at its first appearance.
    EXPECT_EQ(rowsOf(run.wholeFile, Cause::UnknownChild), QList<int>({2, 5}));
    EXPECT_EQ(run.wholeFile.first().text,
              QStringLiteral("子项“X1”既不是基础资料中的物料，也不是本文件中的父项。"));
    EXPECT_TRUE(isWarning(Cause::UnknownChild));
}

TEST(BomStructureTest, WithoutItemsTheChildrenGoUncheckedAndTheFileIsTold)
{
    auto noItems = checkfixtures::baseData();
    // Without a list of items there is nothing to compare children with.
    noItems->setItems(nullptr);
    const CheckSetup setup = bomSetup(noItems);
    RowChecker checker(setup, bomHeader);
    ASSERT_EQ(checker.fileFaults().size(), 1);
    EXPECT_EQ(checker.fileFaults().first().cause, Cause::CodesUnchecked);
    checker.check(1, cells({"P1", "X1", "1"}));
    // X1 would be warned of if items were there. Now the file's one fault says that codes went
    // unchecked, and the row is not blamed.
    EXPECT_TRUE(checker.finish().isEmpty());
}

TEST(BomStructureTest, APairMetTwiceAndAQuantityNotAboveZeroAreFaults)
{
    // The key is the pair of parent and child, so P1 may appear again with another child; the
    // third row repeats the pair of the first with a different quantity.
    const BomRun run = runBom({
        cells({"P1", "1.01.001", "2"}),
        cells({"P1", "1.01.002", "0"}),
        cells({"P1", "1.01.001", "3"}),
    });
    EXPECT_TRUE(run.rows.at(0).faults.isEmpty());
    ASSERT_EQ(run.rows.at(1).faults.size(), 1);
    // 0 is a proper number and passes as such; it is the rule for quantities, above zero, that it
    // breaks.
    EXPECT_EQ(run.rows.at(1).faults.first().cause, Cause::OutOfRange);
    EXPECT_EQ(run.rows.at(1).faults.first().text, QStringLiteral("“0”超出范围：必须大于 0。"));
    ASSERT_EQ(run.rows.at(2).faults.size(), 1);
    EXPECT_EQ(run.rows.at(2).faults.first().text, QStringLiteral("导入关键字“P1 / 1.01.001”与第 2 行重复。"));
    // Both faults are found while the rows are checked, so nothing is left for finish to report.
    EXPECT_TRUE(run.wholeFile.isEmpty());
}

} // namespace
