/*
 * Checks which editor and value list the grid offers in the default value column, and which
 * description appears beside a default value. The tests turn a table of cases into grid rows, show
 * them together and read the settings back by row number. The source table and search decide the
 * list of a base data row, and the data type decides the editor of a free row.
 */
#include "automation/conversions.h"
#include "gridfixture.h"

using namespace automation;

namespace {

class DefaultValuesTest : public GridTest
{
protected:
    // Builds a row that draws its default from base data. The table picks the code list and the
    // search narrows it, as the type number does for submessages.
    static Row fromBaseData(const QString &table, const QString &search = {})
    {
        Row row = field(QStringLiteral("FX"), QStringLiteral("基础资料"));
        row.srcTable = table;
        row.search = search;
        return row;
    }

    // Builds a free row, which has no source table, so its data type alone varies between the
    // cases.
    static Row typed(const QString &valueType)
    {
        Row row = field(QStringLiteral("FX"), QStringLiteral("自由"));
        row.valueType = valueType;
        return row;
    }
};

// The list is the expected ValueList with tabs between the entries. A leading tab makes the first
// entry blank, so the user can choose no code.
struct ListCase
{
    const char *name;
    QString table;
    QString search;
    QString list;
};

TEST_F(DefaultValuesTest, BaseDataRowsOfferTheirCodesInOrder)
{
    // The table name matches in any letter case, and spaces around the search are dropped. The
    // search must be a number as a whole: "210 OR 1=1" gives an empty list and not the codes of
    // type 210.
    const QList<ListCase> cases = {
        {"submessages of one type, sorted", QStringLiteral("T_SUBMESSAGE"), QStringLiteral("212"),
         QStringLiteral("\tBCP\tBZW\tCCP\tDZYH\tFL\tYCL")},
        {"type 210 without ZH", QStringLiteral("t_submessage"), QStringLiteral(" 210 "),
         QStringLiteral("\tGH\tPZ\tTZ\tWG\tWWJG\tXN\tZZ")},
        {"a type without records", QStringLiteral("t_Submessage"), QStringLiteral("999"), QString()},
        {"a search that is no number", QStringLiteral("t_Submessage"), QStringLiteral("210 OR 1=1"),
         QString()},
        {"an empty search", QStringLiteral("t_Submessage"), QString(), QString()},
        {"unit groups",
         QStringLiteral("vwUnitGroup"),
         {},
         QStringLiteral("\tBZ\tCD\tDL\tMJ\tNL\tRJ\tSJ\tSL\tTJ\tZL")},
        {"the fixed unit list", QStringLiteral("itemunit"), {}, QStringLiteral("01\t02")},
        {"an unknown table", QStringLiteral("t_Elsewhere"), {}, QString()},
    };
    QList<Row> rows;
    for (const ListCase &c : cases)
        rows.append(fromBaseData(c.table, c.search));
    runModal([&] {
        showRows(rows);
        // Grid row 0 is not a data row, so case 0 is found in row 1.
        for (qint32 i = 1; i <= qint32(cases.size()); ++i) {
            const ListCase &c = cases.at(i - 1);
            SCOPED_TRACE(c.name);
            const auto setting = defaultSetting(i);
            ASSERT_TRUE(setting);
            // A base data row keeps control type 8 even when its list is empty, as with the
            // unknown table.
            EXPECT_EQ(setting->value(QStringLiteral("ControlType")), Variant(8));
            // The second argument makes a missing ValueList count as an empty one.
            EXPECT_EQ(CStr(setting->value(QStringLiteral("ValueList"), QString())), c.list);
        }
    });
}

TEST_F(DefaultValuesTest, FreeRowsGetTheKindOfTheirDataType)
{
    // A length or precision in brackets does not change the kind: decimal(28,10) gives 2. The type
    // name must still be complete, since "Decima" falls back to 1, and so do bigint and an empty
    // type.
    const QList<std::pair<QString, qint32>> cases = {
        {QStringLiteral("decimal(28,10)"), 2},
        {QStringLiteral("Decima"), 1},
        {QStringLiteral("int"), 3},
        {QStringLiteral("bigint"), 1},
        {QStringLiteral("SMALLINT"), 3},
        {QStringLiteral("Bit"), 3},
        {QStringLiteral("datetime"), 0},
        {QString(), 1},
        {QStringLiteral("VARCHAR(80)"), 1},
    };
    QList<Row> rows;
    for (const auto &[valueType, kind] : cases)
        rows.append(typed(valueType));
    runModal([&] {
        showRows(rows);
        for (qint32 i = 1; i <= qint32(cases.size()); ++i) {
            SCOPED_TRACE(cases.at(i - 1).first.toStdString());
            EXPECT_EQ(defaultSetting(i)->value(QStringLiteral("ControlType")),
                      Variant(cases.at(i - 1).second));
            // cellType reads the current cell, so column and row are set first. The datetime row
            // alone expects cell type 0.
            window->vsMap->setCol(3);
            window->vsMap->setRow(i);
            EXPECT_EQ(window->vsMap->cellType(), cases.at(i - 1).second == 0 ? 0 : 1);
        }
    });
}

TEST_F(DefaultValuesTest, ARefreshThatFailsLeavesPlainTextNotTheListsOfTheProjectBefore)
{
    runModal([&] {
        showRows({fromBaseData(QStringLiteral("vwUnitGroup"))});
        // Makes sure the first project really left a setting behind, or the check after the
        // failure would pass for no reason.
        ASSERT_TRUE(defaultSetting(1));
        // BOM groups were never asked for (the item catalogue has none); now the server cannot
        // answer them.
        FakeObject failing{projectserver::SubmessageProgId, QStringLiteral("CSubmessage")};
        failing.fail(projectserver::submessage::GetBomGroupData, 5);
        // The second row uses a table that was answered before. The failure on the first row still
        // turns the whole column to control type 1, the kind text types get.
        showRows({fromBaseData(QStringLiteral("ICBomGroup")), fromBaseData(QStringLiteral("vwUnitGroup"))});
        EXPECT_EQ(columnSetting(3)->value(QStringLiteral("ControlType")), Variant(1));
    });
}

// The default value is the code in the cell, and the description is the text expected next to it;
// an empty one means the code was not found.
struct DescriptionCase
{
    const char *name;
    QString table;
    QString search;
    QString defaultValue;
    QString description;
};

TEST_F(DefaultValuesTest, DescriptionsNameTheCode)
{
    // SY is found under type 213 but not under 212, so the search takes part in the lookup. The
    // unit codes 01 and 02 have fixed texts, and 03 has none.
    const QList<DescriptionCase> cases = {
        {"a unit group", QStringLiteral("vwUnitGroup"), {}, QStringLiteral("SL"), QStringLiteral("数量组")},
        {"a code that does not exist", QStringLiteral("vwUnitGroup"), {}, QStringLiteral("XX"), QString()},
        {"a submessage of its own type", QStringLiteral("t_Submessage"), QStringLiteral("213"),
         QStringLiteral("SY"), QStringLiteral("使用")},
        {"the same code under another type", QStringLiteral("t_Submessage"), QStringLiteral("212"),
         QStringLiteral("SY"), QString()},
        {"a search that is no number", QStringLiteral("t_Submessage"), QStringLiteral("x"),
         QStringLiteral("SY"), QString()},
        {"base unit",
         QStringLiteral("ItemUnit"),
         {},
         QStringLiteral("01"),
         QStringLiteral("取物料的基本计量单位")},
        {"production unit",
         QStringLiteral("ItemUnit"),
         {},
         QStringLiteral("02"),
         QStringLiteral("取物料的生产计量单位")},
        {"another unit code", QStringLiteral("ItemUnit"), {}, QStringLiteral("03"), QString()},
        {"an apostrophe taken literally",
         QStringLiteral("t_MeasureUnit"),
         {},
         QStringLiteral("P'CS"),
         QString()},
        {"no source table", QString(), {}, QStringLiteral("SL"), QString()},
    };
    QList<Row> rows;
    for (const DescriptionCase &c : cases) {
        Row row = fromBaseData(c.table, c.search);
        row.defaultValue = c.defaultValue;
        rows.append(row);
    }
    runModal([&] {
        showRows(rows);
        for (qint32 i = 1; i <= qint32(cases.size()); ++i) {
            SCOPED_TRACE(cases.at(i - 1).name);
            // The code stays in column 3 even when no description is found for it; just column 4
            // is left empty then.
            EXPECT_EQ(window->vsMap->cellText(3, i), cases.at(i - 1).defaultValue);
            EXPECT_EQ(window->vsMap->cellText(4, i), cases.at(i - 1).description);
        }
    });
}

} // namespace
