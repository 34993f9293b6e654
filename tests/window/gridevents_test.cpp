/*
 * Drives the grid with mouse clicks, typed text and directly emitted signals, and checks how cells
 * change their kind and how descriptions follow defaults. Each test fills the grid through
 * showEditableRows inside runModal, moves the active cell, then reads kinds and texts back.
 * Entering a default cell backed by base data turns it into a list (kind 8) and leaving it makes
 * it plain text (kind 1) again, so the order of the clicks is part of each test.
 */
#include "gridfixture.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

using namespace automation;

namespace {

class GridEventsTest : public GridTest
{
protected:
    static QString itemTemplate() { return workbook("columns.xls"); }

    // A unit-group row, a free text row, a row with a fixed default and a row with a check box.
    void showEditableRows()
    {
        // The order given to showRows fixes the grid rows the tests address: 1 unit group, 2 text,
        // 3 fixed, 4 flag.
        Row unitGroup = field(QStringLiteral("FUnitGroupID"), QStringLiteral("计量单位组"));
        unitGroup.srcTable = QStringLiteral("vwUnitGroup");
        unitGroup.defaultValue = QStringLiteral("SL");
        Row text = field(QStringLiteral("FNote"), QStringLiteral("备注"));
        Row fixed = field(QStringLiteral("FFixed"), QStringLiteral("固定"));
        fixed.needSave = 32;
        // Row 3 names the same source table as row 1, so when its default cell gets no list, a
        // missing table is not the cause.
        fixed.srcTable = QStringLiteral("vwUnitGroup");
        Row flag = field(QStringLiteral("FFlag"), QStringLiteral("标志"));
        showRows({unitGroup, text, fixed, flag}, itemTemplate(), QStringLiteral("Items"),
                 QStringLiteral("MODIFY"));
        window->show();
    }

    void click(int col, int row)
    {
        QTableView *view = window->vsMap->view();
        // The grid counts cells from 1 and the model from 0: click(3, 1) lands on index(0, 2).
        const QRect cell = view->visualRect(view->model()->index(row - 1, col - 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    int kindOf(int col, int row)
    {
        // This repoints the grid's Col and Row, which cellType() and typeComboBoxList() read. A
        // test that needs them elsewhere must set them again.
        window->vsMap->setCol(col);
        window->vsMap->setRow(row);
        return window->vsMap->cellType();
    }

    // Opens the editor of the current cell as a user does (F2), types and ends with Return.
    void type(const QString &text)
    {
        QTest::keyClick(window->vsMap->view(), Qt::Key_F2);
        QWidget *editor = window->vsMap->activeEditor();
        // A failure here returns from type() only; the calling test goes on.
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Delivers what the edit has posted, so that the caller sees the finished state.
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(GridEventsTest, EnteringACellGivesItsEditorAndLeavingItTakesItBack)
{
    runModal([&] {
        showEditableRows();
        // Starts from another cell, so that the next click is a real change of cell.
        click(2, 2);
        click(3, 1);
        EXPECT_EQ(kindOf(3, 1), 8);
        // Reads the list of the cell kindOf has just selected. The leading tab makes the first
        // entry an empty one.
        EXPECT_EQ(window->vsMap->typeComboBoxList(),
                  QStringLiteral("\tBZ\tCD\tDL\tMJ\tNL\tRJ\tSJ\tSL\tTJ\tZL"));
        EXPECT_EQ(kindOf(2, 2), 1);
        click(2, 1);
        EXPECT_EQ(kindOf(2, 1), 8);
        EXPECT_EQ(kindOf(3, 1), 1);
        EXPECT_EQ(window->vsMap->cellText(3, 1), QStringLiteral("SL"));
        click(3, 1);
        EXPECT_EQ(kindOf(3, 1), 8);
    });
}

TEST_F(GridEventsTest, ALockedCellKeepsItsKindAndCheckBoxesStay)
{
    runModal([&] {
        showEditableRows();
        click(2, 1);
        click(3, 3);
        EXPECT_EQ(kindOf(3, 3), 1);
        click(5, 4);
        click(2, 4);
        EXPECT_EQ(kindOf(5, 4), 10);
    });
}

TEST_F(GridEventsTest, LeavingTheGridOrAddressingNoCellChangesNoEditor)
{
    runModal([&] {
        showEditableRows();
        click(2, 2);
        click(3, 1);
        ASSERT_EQ(kindOf(3, 1), 8);
        bool cancel = false;
        // A target of -1, -1 means that no cell is entered, so the cell keeps its list.
        Q_EMIT window->vsMap->leaveCell(3, 1, -1, -1, cancel);
        EXPECT_EQ(kindOf(3, 1), 8);
        // Targets with only one usable coordinate: no column with row 2, then column 3 with the
        // caption row 0.
        Q_EMIT window->vsMap->leaveCell(3, 1, -1, 2, cancel);
        Q_EMIT window->vsMap->leaveCell(3, 1, 3, 0, cancel);
        EXPECT_FALSE(cancel);
        for (int row = 1; row <= 4; ++row)
            EXPECT_NE(kindOf(2, row), 8) << row;
    });
}

TEST_F(GridEventsTest, TypedApostrophesGoAndADefaultsDescriptionFollowsAtOnce)
{
    runModal([&] {
        showEditableRows();
        ASSERT_EQ(window->vsMap->cellText(4, 1), QStringLiteral("数量组"));
        window->vsMap->setActiveCell(3, 2);
        type(QStringLiteral("O'Brien"));
        EXPECT_EQ(window->vsMap->cellText(3, 2), QStringLiteral("OBrien"));

        window->vsMap->setActiveCell(3, 1);
        window->vsMap->setCol(3);
        window->vsMap->setRow(1);
        // Makes the list cell plain text, so that type() works in a text editor. Col and Row must
        // point at the cell first.
        window->vsMap->setCellType(1);
        type(QStringLiteral("ZL"));
        EXPECT_EQ(window->vsMap->cellText(3, 1), QStringLiteral("ZL"));
        EXPECT_EQ(window->vsMap->cellText(4, 1), QStringLiteral("重量组"));
        window->vsMap->setActiveCell(3, 1);
        type(QStringLiteral("Z'Z"));
        EXPECT_EQ(window->vsMap->cellText(3, 1), QStringLiteral("ZZ"));
        // ZZ is not among the unit-group codes, so the old description must go rather than stay
        // beside a value it does not describe.
        EXPECT_TRUE(window->vsMap->cellText(4, 1).isEmpty());
    });
}

TEST_F(GridEventsTest, ChangesOutsideTheDefaultColumnLeaveDescriptionsAlone)
{
    runModal([&] {
        showEditableRows();
        // Row 1's default SL would give 数量组, so a hand-written text shows whether anything
        // recomputes the description.
        window->vsMap->setCellText(4, 1, QStringLiteral("手写"));
        click(5, 4);
        click(5, 4);
        window->vsMap->setActiveCell(1, 2);
        // Only the signal is sent, for the mapping column of row 1; the cell itself does not
        // change.
        Q_EMIT window->vsMap->changed(2, 1);
        EXPECT_EQ(window->vsMap->cellText(4, 1), QStringLiteral("手写"));
    });
}

} // namespace
