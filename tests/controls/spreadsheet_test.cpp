/*
 * Drives a Spreadsheet through its own properties and checks the result both there and in the Qt
 * model and header views behind it. Columns and rows count from 1, index 0 is the header, and -1
 * stands for a whole row or column, while the model counts data cells from 0. The property calls
 * act on an address that the grid remembers (column, row, second corner, block mode), so most
 * tests set it first and then write or read. Calls such as setCellText and clearRange take their
 * cells as arguments instead. Refused values are expected to raise a control error, and several
 * tests then check that the old state is still there.
 */
#include "controls/spreadsheet.h"
#include "controls/twips.h"
#include "controlstestsupport.h"

#include <QBrush>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

using namespace controls;

namespace {

// Gives each test a fresh grid of 5 columns and 6 rows, so the limits in the tests (column 6 or
// row 7 is outside) follow from SetUp.
class SpreadsheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The grid is created with m_window as its parent, which deletes it when the fixture goes;
        // m_grid is a plain observer and must not be deleted here.
        m_grid = new Spreadsheet(QStringLiteral("vsMap"), &m_window);
        m_grid->setGeometry(0, 0, 600, 400);
        m_grid->setMaxCols(5);
        m_grid->setMaxRows(6);
    }

    // Sets all five parts of the address at once. They stay in force until changed, so a test may
    // later move just the row or the column and keep the rest.
    void address(int col, int row, int col2, int row2, bool block)
    {
        m_grid->setCol(col);
        m_grid->setRow(row);
        m_grid->setCol2(col2);
        m_grid->setRow2(row2);
        m_grid->setBlockMode(block);
    }

    // The cells whose text is "x", as "col,row".
    QStringList marked() const
    {
        QStringList cells;
        // Starts at 0 so that a stray write into a header is found too. Rows are the outer loop,
        // so a 2 by 2 block is listed as 2,3 then 3,3 then 2,4 then 3,4, and expected lists must
        // use that order.
        for (int row = 0; row <= m_grid->maxRows(); ++row) {
            for (int col = 0; col <= m_grid->maxCols(); ++col) {
                if (m_grid->cellText(col, row) == QStringLiteral("x"))
                    cells.append(QStringLiteral("%1,%2").arg(col).arg(row));
            }
        }
        return cells;
    }

    QWidget m_window;
    Spreadsheet *m_grid = nullptr;
};

TEST_F(SpreadsheetTest, WritesGoToTheAddressedCellOrBlock)
{
    struct AddressCase
    {
        const char *name;
        int col, row, col2, row2;
        bool block;
        QStringList cells;
    };
    // The oneCell case has a second corner of 4,5 that must be ignored because block mode is off.
    // A -1 covers the data cells and leaves out the header: column 5 with row -1 gives rows 1 to
    // 6, not 0. In blockClippedToTheSheet the corners 5,6 and 9,9 overlap the sheet in a single
    // cell, 5,6.
    const AddressCase cases[] = {
        {"oneCell", 2, 3, 4, 5, false, {"2,3"}},
        {"block", 2, 3, 3, 4, true, {"2,3", "3,3", "2,4", "3,4"}},
        {"blockCornersSwapped", 3, 4, 2, 3, true, {"2,3", "3,3", "2,4", "3,4"}},
        {"everyRowOfAColumn", 5, -1, 5, -1, false, {"5,1", "5,2", "5,3", "5,4", "5,5", "5,6"}},
        {"everyColumnOfARow", -1, 6, 2, 6, true, {"1,6", "2,6", "3,6", "4,6", "5,6"}},
        {"headerRow", 4, 0, 4, 0, false, {"4,0"}},
        {"outsideTheSheet", 6, 7, 6, 7, false, {}},
        {"blockClippedToTheSheet", 5, 6, 9, 9, true, {"5,6"}},
    };
    for (const AddressCase &row : cases) {
        SCOPED_TRACE(row.name);
        m_grid->clearRange(-1, -1, -1, -1, ClearScope::TextAndFormat);
        // Blanks the column headers one by one, so that the "x" which headerRow writes to 4,0
        // cannot turn up in the cases after it.
        for (int col = 0; col <= 5; ++col)
            m_grid->setCellText(col, 0, QString());
        address(row.col, row.row, row.col2, row.row2, row.block);
        m_grid->setText(QStringLiteral("x"));
        EXPECT_EQ(marked(), row.cells);
    }
}

TEST_F(SpreadsheetTest, ReadsTakeTheFirstAddressedCellAndDefaultsOutside)
{
    m_grid->setCellText(1, 1, QStringLiteral("first"));
    // The block begins at -1,-1, and its first addressed cell is the data cell 1,1 rather than a
    // header corner.
    address(-1, -1, 3, 3, true);
    EXPECT_EQ(m_grid->text(), QStringLiteral("first"));
    // An address beyond the 5 by 6 sheet is accepted, and reading there yields the defaults: empty
    // text, Edit type, unlocked, not centred and white.
    address(9, 9, 9, 9, false);
    EXPECT_EQ(m_grid->text(), QString());
    EXPECT_EQ(m_grid->cellType(), static_cast<int>(CellType::Edit));
    EXPECT_FALSE(m_grid->lock());
    EXPECT_FALSE(m_grid->typeCheckCenter());
    EXPECT_EQ(m_grid->backColor(), 0x00FFFFFFu);
    EXPECT_EQ(m_grid->cellText(9, 9), QString());
    // -1 is the lowest row that can be set. Refusing -2 must leave the earlier row 9 in place.
    EXPECT_CONTROL_ERROR(m_grid->setRow(-2), error::InvalidPropertyValue);
    EXPECT_EQ(m_grid->row(), 9);
}

TEST_F(SpreadsheetTest, CellTypesAreTheKnownCodes)
{
    address(3, 2, 3, 2, false);
    // Passes plain integers rather than CellType values, since the setter takes both and has to
    // check the integers itself.
    for (int code : {0, 1, 2, 3, 8, 10}) {
        SCOPED_TRACE(code);
        m_grid->setCellType(code);
        EXPECT_EQ(m_grid->cellType(), code);
    }
    for (int code : {-1, 4, 5, 9, 11}) {
        SCOPED_TRACE(code);
        EXPECT_CONTROL_ERROR(m_grid->setCellType(code), error::InvalidPropertyValue);
        // 10 is the last code the loop above stored, so a refused code has changed nothing.
        EXPECT_EQ(m_grid->cellType(), 10);
    }
}

TEST_F(SpreadsheetTest, CheckBoxValueIsOneOrZero)
{
    struct ValueCase
    {
        const char *set;
        const char *value;
    };
    address(5, 1, 5, 1, false);
    m_grid->setCellType(CellType::CheckBox);
    // Writing through setValue turns the text into "1" or "0" before it is stored, which is why
    // text() agrees with value(). "-1" and "True" count as ticked; the empty text, "yes" and "0.0"
    // do not.
    for (const ValueCase &row :
         {ValueCase{"1", "1"}, ValueCase{"0", "0"}, ValueCase{"-1", "1"}, ValueCase{"True", "1"},
          ValueCase{"", "0"}, ValueCase{"yes", "0"}, ValueCase{"0.0", "0"}}) {
        SCOPED_TRACE(row.set);
        m_grid->setValue(QString::fromLatin1(row.set));
        EXPECT_EQ(m_grid->value(), QString::fromLatin1(row.value));
        EXPECT_EQ(m_grid->text(), QString::fromLatin1(row.value));
    }
    // setText is a different way in: whatever text it leaves in the cell, value() must still read
    // "-1" as ticked.
    m_grid->setText(QStringLiteral("-1"));
    EXPECT_EQ(m_grid->value(), QStringLiteral("1"));
}

TEST_F(SpreadsheetTest, ValueOfABlockTicksCheckBoxesAndWritesOtherCellsAsText)
{
    address(5, 1, 5, 1, false);
    m_grid->setCellType(CellType::CheckBox);
    // The block spans an ordinary cell, 4,1, and the check box at 5,1. The same "-1" stays as it
    // is in the first and becomes "1" in the second, so the conversion is decided per cell.
    address(4, 1, 5, 1, true);
    m_grid->setValue(QStringLiteral("-1"));
    EXPECT_EQ(m_grid->cellText(4, 1), QStringLiteral("-1"));
    EXPECT_EQ(m_grid->cellText(5, 1), QStringLiteral("1"));
}

TEST_F(SpreadsheetTest, LockListAndColourApplyToTheBlock)
{
    address(2, 1, 2, 6, true);
    m_grid->setLock(true);
    m_grid->setBackColor(0x00E1FFFF);
    m_grid->setTypeComboBoxList(QStringLiteral("\tCode\tName"));
    // With block mode off, the address is the single cell in column 2 at the current row, so each
    // getter below reads exactly the row set by the loop.
    m_grid->setBlockMode(false);
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        m_grid->setRow(row);
        EXPECT_TRUE(m_grid->lock());
        EXPECT_EQ(m_grid->backColor(), 0x00E1FFFFu);
        EXPECT_EQ(m_grid->typeComboBoxList(), QStringLiteral("\tCode\tName"));
        // Column 2 is model column 1 and row 1 is model row 0, hence the shifts.
        const QModelIndex index = m_grid->view()->model()->index(row - 1, 1);
        // Colours are numbers with red in the lowest byte: 0x00E1FFFF has red FF, green FF and
        // blue E1, so the brush must be QColor(FF, FF, E1).
        EXPECT_EQ(index.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xFF, 0xE1));
    }
    // The neighbouring column lies outside the block and must still be unlocked.
    m_grid->setCol(3);
    EXPECT_FALSE(m_grid->lock());
    // Bits above the 24 colour bits make the number invalid.
    EXPECT_CONTROL_ERROR(m_grid->setBackColor(0x7F000000), error::InvalidPropertyValue);
}

TEST_F(SpreadsheetTest, ClearingRemovesTextsFormatsOrBoth)
{
    struct ClearCase
    {
        const char *name;
        ClearScope scope;
        bool textKept;
        bool formatKept;
    };
    for (const ClearCase &row : {ClearCase{"text", ClearScope::Text, false, true},
                                 ClearCase{"format", ClearScope::Format, true, false},
                                 ClearCase{"both", ClearScope::TextAndFormat, false, false}}) {
        SCOPED_TRACE(row.name);
        // Text and formats are written again on each pass, because the previous pass has removed
        // some or all of them.
        address(2, 2, 3, 3, true);
        m_grid->setText(QStringLiteral("v"));
        m_grid->setCellType(CellType::ComboBox);
        m_grid->setTypeComboBoxList(QStringLiteral("a\tb"));
        m_grid->setLock(true);
        m_grid->setTypeCheckCenter(true);
        m_grid->setBackColor(0x00F0FFFF);
        m_grid->setCellBorder(2, 2, 3, 3, BorderEdge::Bottom, 0, BorderStyle::Solid);
        // The corners are given in reverse, 3,3 before 2,2. The checks then read 3,2, which is
        // neither of the two corners, so they hold only if the whole rectangle was cleared.
        // Borders go with the format, not with the text.
        m_grid->clearRange(3, 3, 2, 2, row.scope);
        m_grid->setBlockMode(false);
        m_grid->setCol(3);
        m_grid->setRow(2);
        EXPECT_EQ(m_grid->text(), row.textKept ? QStringLiteral("v") : QString());
        EXPECT_EQ(m_grid->cellType(), static_cast<int>(row.formatKept ? CellType::ComboBox : CellType::Edit));
        EXPECT_EQ(m_grid->typeComboBoxList(), row.formatKept ? QStringLiteral("a\tb") : QString());
        EXPECT_EQ(m_grid->lock(), row.formatKept);
        EXPECT_EQ(m_grid->typeCheckCenter(), row.formatKept);
        EXPECT_EQ(m_grid->backColor(), row.formatKept ? 0x00F0FFFFu : 0x00FFFFFFu);
        EXPECT_EQ(m_grid->cellBorder(3, 2, BorderEdge::Bottom).style,
                  row.formatKept ? BorderStyle::Solid : BorderStyle::None);
        EXPECT_EQ(m_grid->cellText(4, 2), QString());
    }
}

TEST_F(SpreadsheetTest, BordersAreDrawnPerEdgeAndRemovedWithStyleNone)
{
    m_grid->setCellBorder(1, 4, 5, 4, BorderEdge::Bottom, 0x00808080, BorderStyle::Solid);
    for (int col = 1; col <= 5; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(m_grid->cellBorder(col, 4, BorderEdge::Bottom),
                  (CellBorder{BorderStyle::Solid, 0x00808080}));
        EXPECT_EQ(m_grid->cellBorder(col, 4, BorderEdge::Top), CellBorder{});
        // A border belongs to the edge of the cells it was set on; the row below reports none.
        EXPECT_EQ(m_grid->cellBorder(col, 5, BorderEdge::Bottom), CellBorder{});
    }
    // Edges can be combined in one call. The bottom edge, solid until now, takes the new style
    // along with the left one.
    m_grid->setCellBorder(1, 4, 5, 4, BorderEdge::Bottom | BorderEdge::Left, 0, BorderStyle::Dash);
    EXPECT_EQ(m_grid->cellBorder(2, 4, BorderEdge::Left), (CellBorder{BorderStyle::Dash, 0}));
    // Style None takes away the named edge across all of row 4 and leaves the left edge alone. The
    // colour passed with it is not kept, as the edge compares equal to a default CellBorder.
    m_grid->setCellBorder(-1, 4, -1, 4, BorderEdge::Bottom, 0x00FFFFFF, BorderStyle::None);
    EXPECT_EQ(m_grid->cellBorder(3, 4, BorderEdge::Bottom), CellBorder{});
    EXPECT_EQ(m_grid->cellBorder(3, 4, BorderEdge::Left), (CellBorder{BorderStyle::Dash, 0}));
}

TEST_F(SpreadsheetTest, HeadersShowTheirTextsOrTheDefaultLabels)
{
    QAbstractItemModel *model = m_grid->view()->model();
    m_grid->setCellText(1, 0, QStringLiteral("W2数据列"));
    // A single space is a text of its own and suppresses the default label, here "D"; a header
    // without text falls back to its letter or row number.
    m_grid->setCellText(4, 0, QStringLiteral(" "));
    m_grid->setCellText(0, 2, QStringLiteral("[*]"));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("W2数据列"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral(" "));
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), QStringLiteral("[*]"));
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    m_grid->setMaxCols(28);
    // Section 26 is the 27th column, the first one after Z, so its label has two letters.
    EXPECT_EQ(model->headerData(26, Qt::Horizontal).toString(), QStringLiteral("AA"));
}

TEST_F(SpreadsheetTest, RowCountChangesKeepExistingCellsAndAddDefaultOnes)
{
    address(2, 2, 2, 2, false);
    m_grid->setText(QStringLiteral("kept"));
    m_grid->setLock(true);
    // Shrinking to one row discards row 2 with its text and lock. Growing again must bring back a
    // default row, not the old one. The address stays at 2,2 throughout, so text() and lock() read
    // the new cell.
    m_grid->setMaxRows(1);
    EXPECT_EQ(m_grid->view()->model()->rowCount(), 1);
    m_grid->setMaxRows(3);
    EXPECT_EQ(m_grid->text(), QString());
    EXPECT_FALSE(m_grid->lock());
    m_grid->setCellText(2, 1, QStringLiteral("top"));
    // Zero rows is a valid count and empties the sheet, including row 1.
    m_grid->setMaxRows(0);
    m_grid->setMaxRows(1);
    EXPECT_EQ(m_grid->cellText(2, 1), QString());
    EXPECT_CONTROL_ERROR(m_grid->setMaxRows(-1), error::InvalidPropertyValue);
    EXPECT_CONTROL_ERROR(m_grid->setMaxCols(-1), error::InvalidPropertyValue);
}

TEST_F(SpreadsheetTest, WidthsAreCharactersOfTheConfiguredWidth)
{
    // At 12.5 twips per pixel, 5000 twips are 400 pixels, or 40 characters of 10 pixels each.
    TwipsPerPixelScope scale(12.5, 12.5);
    m_grid->setCharacterWidth(10);
    EXPECT_DOUBLE_EQ(m_grid->twipsToColWidth(5000), 40.0);
    // The window's setup: five columns from a unit of twipsToColWidth(width) / 5 - 1.
    const double unit = m_grid->twipsToColWidth(5000) / 5 - 1;
    // The unit is 40 / 5 - 1 = 7 characters, so the widths are 9, 9, 7, 11 and 7, and at 10 pixels
    // per character the view shows 90, 90, 70, 110 and 70.
    const double widths[] = {unit + 2, unit + 2, unit, unit + 4, 7};
    for (int col = 1; col <= 5; ++col)
        m_grid->setColWidth(col, widths[col - 1]);
    const int pixels[] = {90, 90, 70, 110, 70};
    for (int col = 1; col <= 5; ++col) {
        SCOPED_TRACE(col);
        EXPECT_DOUBLE_EQ(m_grid->colWidth(col), widths[col - 1]);
        EXPECT_EQ(m_grid->view()->columnWidth(col - 1), pixels[col - 1]);
    }
    // Column 0 is the row header, which the view keeps in its vertical header.
    m_grid->setColWidth(0, 4);
    EXPECT_EQ(m_grid->view()->verticalHeader()->width(), 40);
    // Widths are held in characters, so a new character width resizes what is on screen: column 4
    // goes to 11 * 5 = 55 pixels and the header to 4 * 5 = 20, while colWidth(4) still says 11.
    m_grid->setCharacterWidth(5);
    EXPECT_EQ(m_grid->view()->columnWidth(3), 55);
    EXPECT_EQ(m_grid->view()->verticalHeader()->width(), 20);
    EXPECT_DOUBLE_EQ(m_grid->colWidth(4), 11);
    EXPECT_CONTROL_ERROR(m_grid->setColWidth(6, 5), error::InvalidPropertyValue);
    EXPECT_CONTROL_ERROR(m_grid->setColWidth(1, -1), error::InvalidPropertyValue);
}

TEST_F(SpreadsheetTest, WidthsFollowTheFontUnlessTheCharacterWidthIsSet)
{
    m_grid->setColWidth(2, 10);
    QFont larger = m_grid->font();
    // QFontInfo gives the point size actually in use; QFont itself reports -1 when its size was
    // set in pixels.
    larger.setPointSizeF(QFontInfo(larger).pointSizeF() * 3);
    m_grid->setFont(larger);
    // With no character width set, the font's average character width takes its place. The
    // expected value is computed from the view's font, so the grid's font must reach the view as
    // well.
    const int expected = qRound(10 * QFontMetricsF(m_grid->view()->font()).averageCharWidth());
    EXPECT_EQ(m_grid->view()->columnWidth(1), expected);
    EXPECT_DOUBLE_EQ(m_grid->colWidth(2), 10);
    // A column that was not given a width reports 9 characters.
    EXPECT_DOUBLE_EQ(m_grid->colWidth(3), 9);
}

TEST_F(SpreadsheetTest, ActiveCellMovesByCodeWithinTheDataArea)
{
    // Counts leaveCell signals. Moves made by code must not raise it, so the count has to stay 0
    // after both setActiveCell calls.
    int leaves = 0;
    QObject::connect(m_grid, &Spreadsheet::leaveCell, m_grid,
                     [&leaves](int, int, int, int, bool &) { ++leaves; });
    EXPECT_EQ(m_grid->activeCol(), 1);
    EXPECT_EQ(m_grid->activeRow(), 1);
    m_grid->setActiveCell(3, 4);
    m_grid->setActiveCell(2, 2);
    EXPECT_EQ(m_grid->activeCol(), 2);
    EXPECT_EQ(m_grid->activeRow(), 2);
    EXPECT_EQ(leaves, 0);
    EXPECT_CONTROL_ERROR(m_grid->setActiveCell(6, 1), error::InvalidPropertyValue);
    // Row 0 is a header and cannot become the active cell, though it can be addressed for text.
    EXPECT_CONTROL_ERROR(m_grid->setActiveCell(1, 0), error::InvalidPropertyValue);
}

TEST_F(SpreadsheetTest, GridColourIsKept)
{
    EXPECT_EQ(m_grid->gridColor(), 0x00C0C0C0u);
    m_grid->setGridColor(0x00808080);
    EXPECT_EQ(m_grid->gridColor(), 0x00808080u);
    // 0x01000000 is the first number beyond 24 bits of colour. The refusal leaves the colour set
    // just before.
    EXPECT_CONTROL_ERROR(m_grid->setGridColor(0x01000000), error::InvalidPropertyValue);
    EXPECT_EQ(m_grid->gridColor(), 0x00808080u);
}

} // namespace
