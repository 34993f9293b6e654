/*
 * Checks how the grid vsMap presents a project's field rows and what the project takes back from
 * it. The tests fill the grid either by choosing a demo project node or by handing rows, a
 * template, a sheet name and an edit state to showRows, then read cells back inside the callback
 * given to runModal. Lock and tint are read from the current cell, so column and row are set
 * before each such read. The last test goes the other way, from an edited cell through
 * getProjectData to the project's field map.
 */
#include "automation/conversions.h"
#include "gridfixture.h"
#include "model/CProject.h"

#include <QDir>

using namespace automation;

namespace {

// The tints hold blue in the higher byte and red in the lowest: 0x00E1FFFF is red 255, green 255,
// blue 225, a pale yellow. Read as RGB it would be a pale cyan.
constexpr quint32 PaleYellow = 0x00E1FFFF;
constexpr quint32 Ivory = 0x00F0FFFF;
constexpr quint32 White = 0x00FFFFFF;

class FieldMapGridTest : public GridTest
{
protected:
    static QString itemTemplate() { return workbook("columns.xls"); }

    // lock() and backColor() take no position and answer for the current cell, so the cell is made
    // current first and stays so after the call. The trace adds column and row to a failure, which
    // the loops calling this would otherwise leave unclear.
    void expectCell(int col, int row, bool locked, quint32 tint)
    {
        SCOPED_TRACE(QStringLiteral("cell %1, %2").arg(col).arg(row).toStdString());
        window->vsMap->setCol(col);
        window->vsMap->setRow(row);
        EXPECT_EQ(window->vsMap->lock(), locked);
        EXPECT_EQ(window->vsMap->backColor(), tint);
    }

    // 30 rows: 1 to 4 required, 6 with a fixed default, 7 a fixed update flag, 8 a fixed mapping.
    static QList<Row> thirtyRows()
    {
        QList<Row> rows;
        for (int i = 1; i <= 30; ++i) {
            Row row = field(QStringLiteral("F%1").arg(i), QStringLiteral("字段%1").arg(i));
            // A row gets at most one flag, so a lock can be traced to its bit: row 7 with 128
            // locks column 5 and leaves columns 2 and 3 open. Row 5 and rows 9 to 30 carry 0 as
            // the plain case.
            row.needSave = i <= 4 ? 8 : i == 6 ? 32 : i == 7 ? 128 : i == 8 ? 2048 : 0;
            rows.append(row);
        }
        return rows;
    }
};

TEST_F(FieldMapGridTest, ADemoProjectShowsItsRowsMappingsDefaultsAndDescriptions)
{
    runModal([&] {
        window->tvwProjectName->nodeClicked(QStringLiteral("1 PDM"));
        EXPECT_EQ(window->cboSource->text(), QStringLiteral("物料清单"));
        // An ASSERT leaves just the lambda, not the test function. It stands before the cell reads
        // so that they don't run on a grid of another size.
        ASSERT_EQ(window->vsMap->maxRows(), 30);
        const auto cell = [&](int col, int row) { return window->vsMap->cellText(col, row); };
        // FNumber: required (168 = 8 + 32 + 128), mapped to a column of the template.
        EXPECT_EQ(cell(0, 1), QStringLiteral("[*]"));
        EXPECT_EQ(cell(1, 1), QStringLiteral("[父项] 物料代码"));
        EXPECT_EQ(cell(2, 1), QStringLiteral("物料编码"));
        EXPECT_EQ(cell(0, 3), QStringLiteral("[ ]"));
        EXPECT_EQ(cell(2, 3), QStringLiteral("规格"));
        // Defaults drawn from base data show the name behind the code.
        EXPECT_EQ(cell(3, 5), QStringLiteral("1.05"));
        EXPECT_EQ(cell(4, 5), QStringLiteral("标准件"));
        EXPECT_EQ(cell(3, 6), QStringLiteral("WG"));
        EXPECT_EQ(cell(4, 6), QStringLiteral("外购"));
        EXPECT_EQ(cell(4, 8), QStringLiteral("数量组"));
        EXPECT_EQ(cell(4, 15), QStringLiteral("原材料"));
        // Update flags as check boxes.
        window->vsMap->setCol(5);
        window->vsMap->setRow(2);
        EXPECT_EQ(window->vsMap->cellType(), 10);
        // The flag of a check box cell is read as text, "1" for set and "0" for clear.
        EXPECT_EQ(window->vsMap->value(), QStringLiteral("1"));
        window->vsMap->setRow(1);
        EXPECT_EQ(window->vsMap->value(), QStringLiteral("0"));
        // Viewing: everything locked and pale yellow.
        for (int col = 1; col <= 5; ++col)
            expectCell(col, 12, true, PaleYellow);
    });
}

TEST_F(FieldMapGridTest, RowFlagsLockTheirCellsAndTheRequiredBlockHasALineUnderIt)
{
    runModal([&] {
        // A state open to editing and a sheet that the template has are both needed here. Without
        // either one the whole grid would be locked and the row flags could not be told apart.
        showRows(thirtyRows(), itemTemplate(), QStringLiteral("Items"), QStringLiteral("MODIFY"));
        ASSERT_EQ(window->vsMap->maxRows(), 30);
        for (int row = 1; row <= 30; ++row) {
            // Field and description are locked in all rows, and just their tint tells the required
            // block from the rest. Columns 2, 3 and 5 are open and white unless the row's own flag
            // closes them, also in the required rows.
            expectCell(1, row, true, row <= 4 ? PaleYellow : Ivory);
            expectCell(4, row, true, row <= 4 ? PaleYellow : Ivory);
            expectCell(3, row, row == 6, row == 6 ? PaleYellow : White);
            expectCell(5, row, row == 7, row == 7 ? PaleYellow : White);
            expectCell(2, row, row == 8, row == 8 ? PaleYellow : White);
            EXPECT_EQ(window->vsMap->cellText(0, row),
                      row <= 4 ? QStringLiteral("[*]") : QStringLiteral("[ ]"));
        }
        for (int col = 1; col <= 5; ++col) {
            SCOPED_TRACE(col);
            // The black line belongs to the last required row, 4. Row 5 is looked at as well,
            // since a grid that drew black under all its rows would pass the first check alone.
            const controls::CellBorder underBlock =
                window->vsMap->cellBorder(col, 4, controls::BorderEdge::Bottom);
            EXPECT_EQ(underBlock, (controls::CellBorder{controls::BorderStyle::Solid, 0x000000}));
            const controls::CellBorder underOther =
                window->vsMap->cellBorder(col, 5, controls::BorderEdge::Bottom);
            EXPECT_EQ(underOther,
                      (controls::CellBorder{controls::BorderStyle::Solid, window->vsMap->gridColor()}));
        }
    });
}

TEST_F(FieldMapGridTest, WithoutARequiredRowFieldAndDescriptionStayLockedInIvory)
{
    runModal([&] {
        // Positions 5 to 9 of the list are F6 to F10, so the three rows with a lock flag are kept
        // and the four required ones are gone.
        QList<Row> rows = thirtyRows().mid(5, 5);
        showRows(rows, itemTemplate(), QStringLiteral("Items"), QStringLiteral("ADD"));
        for (int row = 1; row <= 5; ++row) {
            expectCell(1, row, true, Ivory);
            expectCell(4, row, true, Ivory);
            // Just the colour is compared: no row may carry the black line when there is no
            // required block to close.
            EXPECT_NE(window->vsMap->cellBorder(1, row, controls::BorderEdge::Bottom).color, 0x000000u);
        }
    });
}

TEST_F(FieldMapGridTest, ViewingOrNoSheetLocksTheWholeGrid)
{
    // Three separate reasons to lock: a viewing state, an editing state without a sheet, and an
    // editing state with a sheet name the template doesn't have.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("OK"), QStringLiteral("Items")},
        {QStringLiteral("MODIFY"), QString()},
        {QStringLiteral("ADD"), QStringLiteral("没有这个表")},
    };
    runModal([&] {
        for (const auto &[state, source] : cases) {
            SCOPED_TRACE((state + QLatin1Char('/') + source).toStdString());
            showRows(thirtyRows(), itemTemplate(), source, state);
            for (int col = 1; col <= 5; ++col) {
                // Row 6 has a lock flag and row 30 has none, so the plain row shows that the lock
                // covers the whole grid and doesn't come from flags.
                expectCell(col, 6, true, PaleYellow);
                expectCell(col, 30, true, PaleYellow);
            }
        }
    });
}

TEST_F(FieldMapGridTest, CaptionsCarryTheirPagePrefix)
{
    runModal([&] {
        // The page decides the prefix: left at the default of field it gives the parent one, 2 the
        // child one and 0 none.
        Row parent = field(QStringLiteral("FA"), QStringLiteral("父"));
        Row child = field(QStringLiteral("FB"), QStringLiteral("子"), 2);
        Row neither = field(QStringLiteral("FC"), QStringLiteral("无"), 0);
        showRows({parent, child, neither});
        EXPECT_EQ(window->vsMap->cellText(1, 1), QStringLiteral("[父项] 父"));
        EXPECT_EQ(window->vsMap->cellText(1, 2), QStringLiteral("[子项] 子"));
        EXPECT_EQ(window->vsMap->cellText(1, 3), QStringLiteral("无"));
        // A row without FPage counts as a parent-item field.
        auto fieldMap = Vector::create();
        // The row is built from the one with page 0, which showed no prefix above. A parent prefix
        // after the removal can therefore come just from the absent key.
        auto row = fieldRow(neither);
        row->remove(projectserver::row::FPage);
        fieldMap->add(row);
        // The package goes straight into the project, past showRows, so showFieldMap has to be
        // called for the grid to take it up.
        WindowProbe::project(*window).FieldMap()->SetPackage(fieldMap);
        WindowProbe::showFieldMap(*window);
        EXPECT_EQ(window->vsMap->cellText(1, 1), QStringLiteral("[父项] 无"));
    });
}

TEST_F(FieldMapGridTest, AnEmptyFieldMapLeavesNoRows)
{
    runModal([&] {
        // The grid is filled first, so that a count of 0 afterwards means the old rows were
        // cleared and not that none were ever there.
        showRows(thirtyRows());
        showRows({}, itemTemplate(), QStringLiteral("Items"), QStringLiteral("MODIFY"));
        EXPECT_EQ(window->vsMap->maxRows(), 0);
    });
}

TEST_F(FieldMapGridTest, TheProjectTakesMappingsDefaultsAndFlagsFromTheGrid)
{
    runModal([&] {
        Row mapped = field(QStringLiteral("FA"), QStringLiteral("甲"));
        mapped.mapping = QStringLiteral("Qty");
        Row flagged = field(QStringLiteral("FB"), QStringLiteral("乙"));
        flagged.defaultValue = QStringLiteral("PCS");
        // With a source table the default is a code that has a name. The checks below expect the
        // code PCS to come back, and no extra key for the name.
        flagged.srcTable = QStringLiteral("t_MeasureUnit");
        flagged.isUpdate = 1;
        showRows({mapped, flagged}, itemTemplate(), QStringLiteral("Items"), QStringLiteral("MODIFY"));
        window->vsMap->setCol(3);
        window->vsMap->setRow(1);
        // The text goes into the current cell, here the default of the first row, and reaches the
        // project through getProjectData.
        window->vsMap->setText(QStringLiteral("默认"));
        WindowProbe::getProjectData(*window);
        const auto fieldMap = WindowProbe::project(*window).FieldMap()->package();
        ASSERT_EQ(fieldMap->count(), 2);
        namespace key = projectserver::row;
        // The package counts its items from 1.
        const auto first = fieldMap->item(1).objectAs<Dictionary>();
        const auto second = fieldMap->item(2).objectAs<Dictionary>();
        EXPECT_EQ(first->value(key::FMappingFieldName), Variant(QStringLiteral("Qty")));
        EXPECT_EQ(first->value(key::FDefaultValue), Variant(QStringLiteral("默认")));
        // This row was never given a flag, and still comes back with the text "0".
        EXPECT_EQ(first->value(key::FIsUpdate), Variant(QStringLiteral("0")));
        EXPECT_EQ(second->value(key::FDefaultValue), Variant(QStringLiteral("PCS")));
        EXPECT_EQ(second->value(key::FIsUpdate), Variant(QStringLiteral("1")));
        // Descriptions stay in the grid.
        EXPECT_EQ(second->keys(), fieldRow(flagged)->keys());
        EXPECT_EQ(WindowProbe::project(*window).Source(), QStringLiteral("Items"));
    });
}

} // namespace
