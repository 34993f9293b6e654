/*
 * Plays the user at the grid: opens editors, types, clicks and moves with the keys, then compares
 * the cell texts with the events and moves the fixture has recorded. Edits by the user are
 * reported through the changed signal and, for combo boxes, a further event for the choice; writes
 * made by code are not. Moves by the user are reported with the cell left and the cell aimed at,
 * and m_refuseMoves makes the fixture turn them down. Check boxes have no editor here and are
 * toggled directly, and the last test examines their painted pixels.
 */
#include "spreadsheeteditingfixture.h"

#include <QComboBox>
#include <QImage>

using namespace controls;

namespace {

TEST_F(SpreadsheetEditing, TypedTextIsStoredAndReportedOnce)
{
    QWidget *editor = openEditor(3, 2);
    // An ordinary text cell is edited in a line edit.
    ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
    typeText(editor, QStringLiteral("默认abc"));
    pressReturn(editor);
    EXPECT_EQ(m_grid->cellText(3, 2), QStringLiteral("默认abc"));
    EXPECT_EQ(m_events, QStringList{"changed 3,2"});

    m_grid->setCellText(3, 2, QStringLiteral("by code"));
    m_grid->setCol(3);
    m_grid->setRow(2);
    m_grid->setText(QStringLiteral("by code again"));
    // Still the one event from typing: neither setCellText nor setText reports a change.
    EXPECT_EQ(m_events.size(), 1);
}

TEST_F(SpreadsheetEditing, UserTextMustFitTheCellKind)
{
    struct KindCase
    {
        const char *name;
        CellType type;
        const char *typed;
        const char *stored;
    };
    // Characters that do not fit are refused one at a time and the rest goes through, so "12a3"
    // leaves "123" and the second point in "1.2.3" is skipped to give "1.23". Digits of other
    // scripts are refused too: the full-width 2 drops out of its number. Text that is well-formed
    // so far but incomplete or impossible, such as "-" or February 30, is dropped when the edit
    // ends, and a valid date is stored as year-month-day with leading zeros.
    const KindCase cases[] = {
        {"integerRefusesLetters", CellType::Integer, "12a3", "123"},
        {"integerSignAloneIsDropped", CellType::Integer, "-", ""},
        {"decimal", CellType::Float, "-1.5", "-1.5"},
        {"decimalTakesOnePoint", CellType::Float, "1.2.3", "1.23"},
        {"dateIsNormalised", CellType::Date, "2024/2/3", "2024-02-03"},
        {"impossibleDateIsDropped", CellType::Date, "2024-02-30", ""},
        {"dateRefusesLetters", CellType::Date, "2024-x12-31", "2024-12-31"},
        {"dateWithOneDigitMonthAndDay", CellType::Date, "2024-1-5", "2024-01-05"},
        {"integerTakesAsciiDigitsOnly", CellType::Integer, "1２3", "13"},
        {"decimalTakesAsciiDigitsOnly", CellType::Float, "٣.5", ".5"},
        {"textTakesAnything", CellType::Edit, "O'Brien 1.2", "O'Brien 1.2"},
    };
    for (const KindCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Starts from an empty cell, so an empty result cannot be a leftover of the case before.
        m_grid->setCellText(3, 1, QString());
        setType(3, 1, row.type);
        QWidget *editor = openEditor(3, 1);
        ASSERT_NE(editor, nullptr);
        typeText(editor, QString::fromUtf8(row.typed));
        pressReturn(editor);
        EXPECT_EQ(m_grid->cellText(3, 1), QString::fromUtf8(row.stored));
    }
}

TEST_F(SpreadsheetEditing, DecimalsTakeADotWhateverTheLocale)
{
    const QLocale original;
    // German writes decimals with a comma. The dot must still work, and the comma must be refused
    // as a character, which turns "1,5" into "15".
    QLocale::setDefault(QLocale(QLocale::German));
    struct DecimalCase
    {
        const char *typed;
        const char *stored;
    };
    for (const DecimalCase &row : {DecimalCase{"-2.25", "-2.25"}, DecimalCase{"1,5", "15"}}) {
        SCOPED_TRACE(row.typed);
        setType(3, 1, CellType::Float);
        QWidget *editor = openEditor(3, 1);
        ASSERT_NE(editor, nullptr);
        typeText(editor, QString::fromLatin1(row.typed));
        pressReturn(editor);
        EXPECT_EQ(m_grid->cellText(3, 1), QString::fromLatin1(row.stored));
    }
    QLocale::setDefault(original);
}

TEST_F(SpreadsheetEditing, CellsPassedThroughKeepTheirStoredText)
{
    struct StoredCase
    {
        const char *name;
        CellType type;
        const char *stored;
        const char *items;
    };
    // Texts put there by code that the editor would rewrite or reject if they were typed:
    // "2024/1/5" would become "2024-01-05", and "code" would take the spelling "CODE". Opening the
    // cell and leaving it without typing must not do any of this.
    const StoredCase cases[] = {
        {"dateNotNormalised", CellType::Date, "2024/1/5", ""},
        {"dateInAnotherFormat", CellType::Date, "31.12.2024", ""},
        {"impossibleDate", CellType::Date, "2024-02-30", ""},
        {"integerWithLetters", CellType::Integer, "12a", ""},
        {"decimalWithComma", CellType::Float, "1,5", ""},
        {"comboTextInOtherCase", CellType::ComboBox, "code", "\tCODE\tNAME"},
        {"comboTextNotAnEntry", CellType::ComboBox, "old", "\tCODE"},
    };
    // The three ways an edit can end without Escape; each is tried with each stored text.
    enum class Exit
    {
        Return,
        OtherCell,
        OtherWidget
    };
    for (const StoredCase &row : cases) {
        for (const Exit exit : {Exit::Return, Exit::OtherCell, Exit::OtherWidget}) {
            SCOPED_TRACE(testing::Message() << row.name << " left by " << static_cast<int>(exit));
            setType(3, 2, row.type, QString::fromLatin1(row.items));
            m_grid->setCellText(3, 2, QString::fromLatin1(row.stored));
            // Brings the focus back from m_other, where an OtherWidget pass leaves it; otherwise
            // setFocus there would change nothing and the edit would not end.
            m_grid->view()->setFocus();
            QWidget *editor = openEditor(3, 2);
            ASSERT_NE(editor, nullptr);
            switch (exit) {
            case Exit::Return:
                pressReturn(editor);
                break;
            case Exit::OtherCell:
                click(1, 4);
                break;
            case Exit::OtherWidget:
                m_other->setFocus();
                break;
            }
            EXPECT_EQ(m_grid->activeEditor(), nullptr);
            EXPECT_EQ(m_grid->cellText(3, 2), QString::fromLatin1(row.stored));
        }
    }
    // Checked once after all passes: an untouched cell reports neither a change nor a choice.
    EXPECT_EQ(m_events, QStringList());
}

TEST_F(SpreadsheetEditing, LockedCellsGetNoEditorWhileProtected)
{
    m_grid->setCol(2);
    m_grid->setRow(3);
    m_grid->setLock(true);
    // A lock takes effect while protection is on, which it is here without being switched on by
    // the test. Neither opening the cell nor typing a key may bring up an editor.
    EXPECT_EQ(openEditor(2, 3), nullptr);
    QTest::keyClicks(m_grid->view(), QStringLiteral("a"));
    EXPECT_EQ(m_grid->activeEditor(), nullptr);
    EXPECT_EQ(m_grid->cellText(2, 3), QString());

    // The lock itself stays set; without protection it no longer keeps the user out.
    m_grid->setProtect(false);
    QWidget *editor = openEditor(2, 3);
    ASSERT_NE(editor, nullptr);
    typeText(editor, QStringLiteral("ok"));
    pressReturn(editor);
    EXPECT_EQ(m_grid->cellText(2, 3), QStringLiteral("ok"));
}

TEST_F(SpreadsheetEditing, ChangeHandlerMayRewriteTheCell)
{
    // The handler writes to the cell from inside the changed signal. Since setText does not report
    // a change, this cannot call the handler again, and a single event is recorded.
    QObject::connect(m_grid, &Spreadsheet::changed, m_grid, [this](int col, int row) {
        m_grid->setCol(col);
        m_grid->setRow(row);
        m_grid->setText(m_grid->text().remove(QLatin1Char('\'')));
    });
    QWidget *editor = openEditor(3, 4);
    typeText(editor, QStringLiteral("O'Brien"));
    pressReturn(editor);
    EXPECT_EQ(m_grid->cellText(3, 4), QStringLiteral("OBrien"));
    EXPECT_EQ(m_events, QStringList{"changed 3,4"});
}

TEST_F(SpreadsheetEditing, LeaveCellReportsUserMovesAndMayRefuseThem)
{
    m_grid->setActiveCell(1, 1);
    // The move made by code just before is not recorded, so the list of moves starts with this key
    // press, from 1,1 to 2,1.
    QTest::keyClick(m_grid->view(), Qt::Key_Right);
    EXPECT_EQ(m_grid->activeCol(), 2);
    click(4, 3);
    EXPECT_EQ(m_grid->activeRow(), 3);
    // From here on each move is still reported with its target, 4,4 for the key and 1,1 for the
    // click, but the active cell stays at 4,3.
    m_refuseMoves = true;
    QTest::keyClick(m_grid->view(), Qt::Key_Down);
    click(1, 1);
    EXPECT_EQ(m_grid->activeCol(), 4);
    EXPECT_EQ(m_grid->activeRow(), 3);
    EXPECT_EQ(m_leaves, (QList<Leave>{{1, 1, 2, 1}, {2, 1, 4, 3}, {4, 3, 4, 4}, {4, 3, 1, 1}}));
}

TEST_F(SpreadsheetEditing, TheFirstMoveLeavesTheFirstCell)
{
    click(3, 2);
    EXPECT_EQ(m_grid->activeCol(), 3);
    // The parentheses around Leave are needed: the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_EQ(m_leaves, QList<Leave>{(Leave{1, 1, 3, 2})});
}

TEST_F(SpreadsheetEditing, LeavingTheGridReportsMinusOne)
{
    m_grid->setActiveCell(2, 3);
    m_grid->view()->setFocus();
    QWidget *editor = openEditor(3, 3);
    ASSERT_NE(editor, nullptr);
    // Drops the move from 2,3 to 3,3 if opening the editor recorded one, so that leaving the grid
    // is looked at alone.
    m_leaves.clear();
    m_other->setFocus();
    // There is no target cell outside the grid, hence -1 for both column and row. The active cell
    // is kept for when the user returns.
    EXPECT_EQ(m_leaves, QList<Leave>{(Leave{3, 3, -1, -1})});
    EXPECT_EQ(m_grid->activeCol(), 3);
}

TEST_F(SpreadsheetEditing, ComboCellOffersItsItemsAndReportsTheChoiceAfterTakingIt)
{
    struct ListCase
    {
        const char *items;
        QStringList offered;
    };
    // A leading tab makes the first item empty, whereas an empty string gives no items, and then
    // no list pops up.
    for (const ListCase &row : {ListCase{"\tCode\tName", {"", "Code", "Name"}},
                                ListCase{"01\t02", {"01", "02"}}, ListCase{"", {}}}) {
        SCOPED_TRACE(row.items);
        setType(2, 1, CellType::ComboBox, QString::fromLatin1(row.items));
        click(2, 1);
        auto *combo = qobject_cast<QComboBox *>(m_grid->activeEditor());
        ASSERT_NE(combo, nullptr);
        QStringList offered;
        for (int index = 0; index < combo->count(); ++index)
            offered.append(combo->itemText(index));
        EXPECT_EQ(offered, row.offered);
        EXPECT_EQ(combo->view()->isVisible(), !row.offered.isEmpty());
        combo->hidePopup();
        QTest::keyClick(combo, Qt::Key_Escape);
    }

    setType(2, 1, CellType::ComboBox, QStringLiteral("\tCode\tName"));
    click(2, 1);
    auto *combo = qobject_cast<QComboBox *>(m_grid->activeEditor());
    ASSERT_NE(combo, nullptr);
    combo->hidePopup();
    // With the list closed, Down steps from the empty item to "Code" and commits it at once,
    // without Return. The change is reported before the choice, so a handler of the choice already
    // finds the new text in the cell.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(m_grid->cellText(2, 1), QStringLiteral("Code"));
    EXPECT_EQ(m_events, (QStringList{"changed 2,1", "combo 2,1=Code"}));
}

TEST_F(SpreadsheetEditing, CheckBoxTogglesOnClickAndSpaceOfTheCurrentCell)
{
    setType(5, 2, CellType::CheckBox);
    // An empty check box cell counts as unticked, so the first click gives "1" and the space bar
    // then "0".
    click(5, 2);
    EXPECT_EQ(m_grid->cellText(5, 2), QStringLiteral("1"));
    QTest::keyClick(m_grid->view(), Qt::Key_Space);
    EXPECT_EQ(m_grid->cellText(5, 2), QStringLiteral("0"));
    EXPECT_EQ(m_events, (QStringList{"changed 5,2", "changed 5,2"}));

    // The lock goes to the addressed cell, still 5,2. A locked box must not react to the click.
    m_grid->setLock(true);
    click(5, 2);
    EXPECT_EQ(m_grid->cellText(5, 2), QStringLiteral("0"));

    setType(5, 3, CellType::CheckBox);
    // The click would first have to move to 5,3. As the move is refused, the box must not toggle
    // either, and the event count of 2 confirms that both this click and the one on the locked box
    // did nothing.
    m_refuseMoves = true;
    click(5, 3);
    EXPECT_EQ(m_grid->cellText(5, 3), QString());
    EXPECT_EQ(m_events.size(), 2);
}

// The bounding box of what is drawn over the cell's background, leaving out the grid lines
// along the right and bottom edges.
QRect drawnArea(const QImage &cell)
{
    // Takes the pixel at 1,1 as the background, so nothing may be drawn in that corner of the
    // cell.
    const QRgb background = cell.pixel(1, 1);
    QRect area;
    for (int y = 0; y < cell.height() - 1; ++y) {
        for (int x = 0; x < cell.width() - 1; ++x) {
            // Each differing pixel widens the rectangle, which starts out empty and stays so if
            // nothing was drawn.
            if (cell.pixel(x, y) != background)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

TEST_F(SpreadsheetEditing, CheckBoxesAreDrawnCentredOrAtTheLeft)
{
    // Keeps the current cell away from 5,2, whose marking would otherwise be measured as part of
    // the box.
    m_grid->setActiveCell(1, 1);
    for (const bool centred : {true, false}) {
        SCOPED_TRACE(centred ? "centred" : "left");
        setType(5, 2, CellType::CheckBox);
        m_grid->setTypeCheckCenter(centred);
        // Column 5, row 2 is model row 1, column 4.
        const QRect cell = m_grid->view()->visualRect(m_grid->view()->model()->index(1, 4));
        // The picture holds just this cell, so positions in it count from the cell's own corner
        // and are compared with its width and height, not with its place in the view.
        const QRect box = drawnArea(m_grid->view()->viewport()->grab(cell).toImage());
        ASSERT_FALSE(box.isEmpty());
        // Something as wide as the cell would be centred as well; a narrow box makes the position
        // checks below meaningful.
        EXPECT_LT(box.width(), cell.width() / 2);
        EXPECT_NEAR(box.center().y(), cell.height() / 2, 2);
        if (centred)
            EXPECT_NEAR(box.center().x(), cell.width() / 2, 2);
        else
            EXPECT_NEAR(box.left(), 3, 2);
    }
}

} // namespace
