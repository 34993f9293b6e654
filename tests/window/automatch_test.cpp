/*
 * Drives the AutoMatch and UndoAutoMatch commands of the project window and checks the mapping
 * column of the grid, the messages and the enabled state of the tools. The fixture fills the grid
 * with seven fields chosen so that some can be matched to a header of the workbook and others must
 * stay as they are. The tests then click the commands as a user would, and compare the whole
 * column before and after. Editing state matters throughout: the match is available while a
 * project is edited, and what undo remembers ends with the editing.
 */
#include "controls/commandtool.h"
#include "editingfixture.h"

using namespace automation;

namespace {

// Automatic matching on a PDM export whose headers are "ITEM CODE", "名 称", "Ｑｔｙ", "Unit",
// "Note" and "损耗率（%）".
class AutoMatchTest : public EditingTest
{
protected:
    static Row mapped(Row row, const QString &column)
    {
        row.mapping = column;
        return row;
    }

    static Row withoutColumn(Row row)
    {
        row.needSave = projectserver::row::NoTemplateColumn;
        return row;
    }

    // `state` is the editing state the window starts in, such as "ADD", "MODIFY" or "OK". editUI
    // comes last because it brings the tools in line with that state.
    void showExport(const QString &state)
    {
        showRows({field(QStringLiteral("FNumber"), QStringLiteral("Item code")),
                  field(QStringLiteral("FName"), QStringLiteral("名称")),
                  field(QStringLiteral("FQty"), QStringLiteral("Qty")),
                  mapped(field(QStringLiteral("FUnit"), QStringLiteral("单位")), QStringLiteral("Note")),
                  field(QStringLiteral("FNote"), QStringLiteral("Note")),
                  withoutColumn(field(QStringLiteral("FScrap"), QStringLiteral("损耗率(%)"))),
                  field(QStringLiteral("FModel"), QStringLiteral("规格"))},
                 workbook("matching.xls"), QStringLiteral("Export"), state);
        WindowProbe::editUI(*window);
    }

    // Column 2 of the grid holds the chosen headers. Grid rows count from 1 below the heading row,
    // while the returned list counts from 0, so row 2 is entry 1.
    QStringList mappingColumn() const
    {
        QStringList cells;
        for (int row = 1; row <= window->vsMap->maxRows(); ++row)
            cells.append(window->vsMap->cellText(2, row));
        return cells;
    }

    // A command can sit in several bands, and one disabled copy is enough for false. With no tool
    // of that name the result is true.
    bool toolsEnabled(const char *name) const
    {
        bool enabled = true;
        for (const controls::CommandTool *tool : window->mnuMain->tools(QString::fromLatin1(name)))
            enabled = enabled && tool->enabled();
        return enabled;
    }
};

TEST_F(AutoMatchTest, EmptyOpenCellsTakeTheirColumnsAndTheUserIsToldHowMany)
{
    runModal([&] {
        showExport(QStringLiteral("MODIFY"));
        messages.clear();
        click("AutoMatch");
        // The first three fields match although case, inner space and character width differ from
        // the headers. The fourth keeps its "Note", so the fifth, captioned Note, finds that
        // column taken and stays empty. The sixth would fit "损耗率（%）" but is marked
        // NoTemplateColumn, and the seventh has no header like it.
        EXPECT_EQ(mappingColumn(),
                  QStringList({QStringLiteral("ITEM CODE"), QStringLiteral("名 称"), QStringLiteral("Ｑｔｙ"),
                               QStringLiteral("Note"), QString(), QString(), QString()}));
        EXPECT_EQ(messages, QStringList{QStringLiteral("已自动匹配 3 个字段的PDM数据列。")});

        // The matched cells are the project's as a user's choice is.
        WindowProbe::getProjectData(*window);
        // getProjectData has to run first, as it carries the grid's cells into the project. The
        // stored text is the header as the workbook spells it, "ITEM CODE", not the field's
        // caption "Item code".
        const auto rows = WindowProbe::project(*window).FieldMap()->package();
        EXPECT_EQ(CStr(rows->item(1).objectAs<Dictionary>()->value(projectserver::row::FMappingFieldName)),
                  QStringLiteral("ITEM CODE"));

        // The cells filled before are no longer empty, so a second run finds nothing to fill and
        // still reports its count.
        messages.clear();
        click("AutoMatch");
        EXPECT_EQ(messages, QStringList{QStringLiteral("已自动匹配 0 个字段的PDM数据列。")});
    });
}

TEST_F(AutoMatchTest, UndoTakesBackExactlyTheCellsItFilled)
{
    runModal([&] {
        showExport(QStringLiteral("ADD"));
        const QStringList before = mappingColumn();
        EXPECT_FALSE(toolsEnabled("UndoAutoMatch"));
        click("AutoMatch");
        EXPECT_TRUE(toolsEnabled("UndoAutoMatch"));
        click("UndoAutoMatch");
        EXPECT_EQ(mappingColumn(), before);
        EXPECT_FALSE(toolsEnabled("UndoAutoMatch"));

        // A matched cell the user changes afterwards keeps the user's column.
        click("AutoMatch");
        // Row 2 was filled with "名 称" by the match. Undo must empty rows 1 and 3 but pass over
        // this one, because its text is no longer what the match wrote.
        window->vsMap->setCellText(2, 2, QStringLiteral("Unit"));
        click("UndoAutoMatch");
        QStringList expected = before;
        expected[1] = QStringLiteral("Unit");
        EXPECT_EQ(mappingColumn(), expected);
    });
}

TEST_F(AutoMatchTest, OnlyWhileEditingAndUndoIsGoneOnceEditingEnds)
{
    runModal([&] {
        showExport(QStringLiteral("OK"));
        EXPECT_FALSE(toolsEnabled("AutoMatch"));
        EXPECT_FALSE(toolsEnabled("UndoAutoMatch"));
        const QStringList viewed = mappingColumn();
        messages.clear();
        // A click on the disabled command must neither fill a cell nor show a message.
        click("AutoMatch");
        EXPECT_EQ(mappingColumn(), viewed);
        EXPECT_TRUE(messages.isEmpty());

        showExport(QStringLiteral("MODIFY"));
        EXPECT_TRUE(toolsEnabled("AutoMatch"));
        click("AutoMatch");
        // Saving or cancelling ends editing; the controls follow the state.
        WindowProbe::setEditState(*window, QStringLiteral("OK"));
        WindowProbe::editUI(*window);
        EXPECT_FALSE(toolsEnabled("AutoMatch"));
        EXPECT_FALSE(toolsEnabled("UndoAutoMatch"));
        // Editing again, the user's own choice of the same column is not taken back.
        WindowProbe::setEditState(*window, QStringLiteral("MODIFY"));
        WindowProbe::editUI(*window);
        // This is the very text the match wrote earlier, so comparing texts could not tell the two
        // apart. The cell survives only if the record of matched cells was dropped when editing
        // ended.
        window->vsMap->setCellText(2, 1, QStringLiteral("ITEM CODE"));
        click("UndoAutoMatch");
        EXPECT_EQ(window->vsMap->cellText(2, 1), QStringLiteral("ITEM CODE"));
    });
}

TEST_F(AutoMatchTest, WithoutASheetThereIsNothingToMatch)
{
    runModal([&] {
        // The caption "名称" would match a header of this workbook, so the empty cell at the end is
        // due to the sheet that was not chosen.
        showRows({field(QStringLiteral("FName"), QStringLiteral("名称"))}, workbook("matching.xls"),
                 QString(), QStringLiteral("MODIFY"));
        messages.clear();
        click("AutoMatch");
        EXPECT_EQ(messages,
                  QStringList{QStringLiteral("没有可供匹配的PDM数据列，请先选择模板文件和字段来源。")});
        EXPECT_TRUE(window->vsMap->cellText(2, 1).isEmpty());
    });
}

} // namespace
