/*
 * Tests what Return, Enter, Delete, Backspace, F4 and Alt+Down do when the grid's view or its open
 * editor has the keyboard. The fixture builds on SpreadsheetEditing, whose connections log changes
 * in m_events and moves in m_leaves. Each table-driven test prepares the cell, empties the log it
 * compares, sends the key through press() and then reads the grid back. The rows of a table share
 * one grid, so each row has to set whatever an earlier one may have changed.
 */
#include "spreadsheeteditingfixture.h"

#include <QComboBox>

using namespace controls;

namespace {

// The grid's own keys on the current cell (3, 2) of the 5 x 4 grid.
class SpreadsheetKeys : public SpreadsheetEditing
{
protected:
    void SetUp() override
    {
        // Has to come first: it creates m_grid and waits until the window is active, without which
        // the view could not take the keyboard focus.
        SpreadsheetEditing::SetUp();
        m_grid->setActiveCell(3, 2);
        m_grid->view()->setFocus();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The target is looked up for each key, so the same call reaches an open list, an editor
        // or the view. Posted events follow because a finished edit is committed only then, and
        // the checks would otherwise read the old text.
        QTest::keyClick(keyboardTarget(), key, modifiers);
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(SpreadsheetKeys, ReturnMovesDownAfterCommittingTheEdit)
{
    struct ReturnCase
    {
        const char *name;
        bool openEditor;
        const char *typed; // nullptr: nothing typed
        Qt::Key key;
        int row; // of the cell Return is pressed in
        const char *stored;
        QStringList events;
        QList<Leave> leaves;
    };
    // In the third row the cell holds "old" and typing gives "new", not "oldnew", so typing
    // replaces the text the editor opened with. Row 4 is the grid's last: the edit is still
    // committed, but there is no cell to move to and no leave is reported.
    const ReturnCase cases[] = {
        {"inTheCell", false, nullptr, Qt::Key_Return, 2, "old", {}, {{3, 2, 3, 3}}},
        {"keypadEnter", false, nullptr, Qt::Key_Enter, 2, "old", {}, {{3, 2, 3, 3}}},
        {"endingATypedEdit", true, "new", Qt::Key_Return, 2, "new", {"changed 3,2"}, {{3, 2, 3, 3}}},
        {"endingAnEditWithoutTyping", true, nullptr, Qt::Key_Return, 2, "old", {}, {{3, 2, 3, 3}}},
        {"inTheLastRow", true, "new", Qt::Key_Return, 4, "new", {"changed 3,4"}, {}},
    };
    for (const ReturnCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Put back for each row, since an earlier one leaves "new" in the same cell.
        m_grid->setCellText(3, row.row, QStringLiteral("old"));
        m_grid->setActiveCell(3, row.row);
        m_events.clear();
        m_leaves.clear();
        if (row.openEditor) {
            ASSERT_NE(openEditor(3, row.row), nullptr);
        }
        if (row.typed)
            typeKeys(QString::fromLatin1(row.typed));
        press(row.key);
        EXPECT_EQ(m_grid->activeEditor(), nullptr);
        EXPECT_EQ(m_grid->cellText(3, row.row), QString::fromLatin1(row.stored));
        EXPECT_EQ(m_events, row.events);
        EXPECT_EQ(m_leaves, row.leaves);
        // An expected leave stands for a move one row down, and none for staying put.
        EXPECT_EQ(m_grid->activeRow(), row.leaves.isEmpty() ? row.row : row.row + 1);
    }
}

// The grid asks through leaveCell before it moves, and the fixture answers with m_refuseMoves. The
// log is not emptied here, so its single entry also shows that the setActiveCell() of SetUp
// reports no leave.
TEST_F(SpreadsheetKeys, ARefusedMoveLeavesReturnInTheCell)
{
    m_refuseMoves = true;
    press(Qt::Key_Return);
    EXPECT_EQ(m_leaves, QList<Leave>{(Leave{3, 2, 3, 3})});
    EXPECT_EQ(m_grid->activeRow(), 2);
}

TEST_F(SpreadsheetKeys, DeleteAndBackspaceClearAnEditableCellAsAnEdit)
{
    struct ClearCase
    {
        const char *name;
        CellType type;
        bool locked;
        const char *text;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *stored;
        QStringList events;
    };
    // One change is expected exactly where the stored text differs from the text put in. An empty
    // cell has nothing to clear, and locked cells, the check box and Ctrl+Delete keep the text.
    const ClearCase cases[] = {
        {"textByDelete", CellType::Edit, false, "abc", Qt::Key_Delete, Qt::NoModifier, "", {"changed 3,2"}},
        {"textByBackspace",
         CellType::Edit,
         false,
         "abc",
         Qt::Key_Backspace,
         Qt::NoModifier,
         "",
         {"changed 3,2"}},
        {"number", CellType::Integer, false, "12", Qt::Key_Delete, Qt::NoModifier, "", {"changed 3,2"}},
        {"comboBox", CellType::ComboBox, false, "AB", Qt::Key_Delete, Qt::NoModifier, "", {"changed 3,2"}},
        {"alreadyEmpty", CellType::Edit, false, "", Qt::Key_Delete, Qt::NoModifier, "", {}},
        {"locked", CellType::Edit, true, "abc", Qt::Key_Delete, Qt::NoModifier, "abc", {}},
        {"lockedByBackspace", CellType::Edit, true, "abc", Qt::Key_Backspace, Qt::NoModifier, "abc", {}},
        {"checkBox", CellType::CheckBox, false, "1", Qt::Key_Delete, Qt::NoModifier, "1", {}},
        {"withControl", CellType::Edit, false, "abc", Qt::Key_Delete, Qt::ControlModifier, "abc", {}},
    };
    for (const ClearCase &row : cases) {
        SCOPED_TRACE(row.name);
        setType(3, 2, row.type, QStringLiteral("AB\tCD"));
        // Called for false as well, so that a row after a locked one gets an editable cell again.
        m_grid->setLock(row.locked);
        m_grid->setCellText(3, 2, QString::fromLatin1(row.text));
        m_events.clear();
        press(row.key, row.modifiers);
        EXPECT_EQ(m_grid->activeEditor(), nullptr);
        EXPECT_EQ(m_grid->cellText(3, 2), QString::fromLatin1(row.stored));
        EXPECT_EQ(m_events, row.events);
        EXPECT_EQ(m_grid->activeRow(), 2);
    }
}

TEST_F(SpreadsheetKeys, F4AndAltDownOpenTheListOfAComboBoxCell)
{
    struct ListKeyCase
    {
        const char *name;
        CellType type;
        bool locked;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool listOpens;
    };
    const ListKeyCase cases[] = {
        {"f4", CellType::ComboBox, false, Qt::Key_F4, Qt::NoModifier, true},
        {"altDown", CellType::ComboBox, false, Qt::Key_Down, Qt::AltModifier, true},
        {"lockedComboBox", CellType::ComboBox, true, Qt::Key_F4, Qt::NoModifier, false},
        {"textCell", CellType::Edit, false, Qt::Key_F4, Qt::NoModifier, false},
        {"altDownInATextCell", CellType::Edit, false, Qt::Key_Down, Qt::AltModifier, false},
    };
    for (const ListKeyCase &row : cases) {
        SCOPED_TRACE(row.name);
        setType(3, 2, row.type, QStringLiteral("AB\tCD"));
        m_grid->setLock(row.locked);
        m_grid->setCellText(3, 2, QStringLiteral("CD"));
        m_leaves.clear();
        press(row.key, row.modifiers);
        auto *combo = qobject_cast<QComboBox *>(m_grid->activeEditor());
        EXPECT_EQ(combo != nullptr, row.listOpens);
        if (combo) {
            EXPECT_TRUE(combo->view()->isVisible());
            // The tab separates the items, so AB is row 0 and CD row 1: the list opens on the
            // cell's own text.
            EXPECT_EQ(combo->view()->currentIndex().row(), 1);
            // The first Escape goes to the open list, the second to whatever has the focus after
            // it. Neither may change the cell.
            press(Qt::Key_Escape);
            press(Qt::Key_Escape);
        }
        EXPECT_EQ(m_grid->activeEditor(), nullptr);
        // Alt+Down is the grid's key, not a move.
        EXPECT_EQ(m_leaves, QList<Leave>());
        EXPECT_EQ(m_grid->cellText(3, 2), QStringLiteral("CD"));
    }
}

} // namespace
