/*
 * Checks how combo box cells offer, filter and commit their entries when worked with mouse and
 * keyboard. A cell's entries come from one tab-separated string, and two different lists can show
 * them: the drop-down of the QComboBox, and the completer's popup under the text line, which
 * appears when the user types and holds just the matches. The tests open a cell by a click, by
 * openEditor or by typing, end the edit with Return, Escape, a pick or a move, and then compare
 * the stored text with the recorded events. The last test takes SpreadsheetItemLists on its own
 * and checks how it shares and drops split lists.
 */
#include "controls/spreadsheetitemlists.h"
#include "spreadsheeteditingfixture.h"

#include <QComboBox>
#include <QCompleter>
#include <QPointer>
#include <QStringListModel>

using namespace controls;

namespace {

// "\tC000000\tC000001 ...": an empty first item and `count` codes.
QString codeList(int count)
{
    // Codes are padded with zeros to six digits, so 99990 becomes "C099990". The leading tab makes
    // item 0 empty, which puts code n at row n + 1.
    QString list;
    for (int code = 0; code < count; ++code)
        list += QStringLiteral("\tC%1").arg(code, 6, 10, QLatin1Char('0'));
    return list;
}

// Mixes upper and lower case so that filtering has to ignore it: "b-1" matches the first two
// entries, "-12" the first and the third.
const QString Codes = QStringLiteral("AB-12\tab-13\tXY-12\tQ");

// Starts each test with cell 2,1 as a combo box offering Codes and holding "Q", an entry that none
// of the typed filters match, so an unwanted commit shows up as a change.
class SpreadsheetCombo : public SpreadsheetEditing
{
protected:
    void SetUp() override
    {
        SpreadsheetEditing::SetUp();
        setType(2, 1, CellType::ComboBox, Codes);
        m_grid->setCellText(2, 1, QStringLiteral("Q"));
    }

    // Looked up on each call, because the editor changes from cell to cell. Null when no editor is
    // open or when it is not a combo box.
    QComboBox *combo() const { return qobject_cast<QComboBox *>(m_grid->activeEditor()); }

    // The entries the list under the text line offers now; empty while it is hidden.
    QStringList offered() const
    {
        QStringList entries;
        // This is the completer's popup, not combo()->view(), which is the full drop-down. Its
        // model holds the filtered matches, so row numbers in it are not item numbers of the combo
        // box.
        QAbstractItemView *popup = combo() ? combo()->completer()->popup() : nullptr;
        if (!popup || !popup->isVisible())
            return entries;
        for (int row = 0; row < popup->model()->rowCount(); ++row)
            entries.append(popup->model()->index(row, 0).data().toString());
        return entries;
    }

    // Types into the current cell without opening it first.
    void typeIntoCell(int col, int row, const QString &text)
    {
        // Makes the cell active by code, which reports no move, and gives the view the focus. The
        // first key then opens the editor and its character replaces the stored text instead of
        // being added to it.
        m_grid->setActiveCell(col, row);
        m_grid->view()->setFocus();
        typeKeys(text);
    }
};

TEST_F(SpreadsheetCombo, ALargeListIsSplitOnceAndSharedByItsCells)
{
    const QString codes = codeList(100000);
    setType(2, 2, CellType::ComboBox, codes);
    setType(2, 3, CellType::ComboBox, codes);
    m_grid->setCellText(2, 3, QStringLiteral("C099990"));

    click(2, 2);
    ASSERT_NE(combo(), nullptr);
    // A QPointer turns null if the model is deleted, so the comparison further down also proves
    // that the list outlived the first editor.
    QPointer<QAbstractItemModel> items = combo()->model();
    EXPECT_EQ(items->rowCount(), 100001);
    EXPECT_TRUE(combo()->view()->isVisible());
    // The first Escape closes the drop-down, the second ends the edit.
    pressKey(Qt::Key_Escape);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(m_grid->activeEditor(), nullptr);

    click(2, 3);
    ASSERT_NE(combo(), nullptr);
    // The same model object means the 100001 items were not split again for the second cell.
    EXPECT_EQ(combo()->model(), items.data());
    // The open list shows the cell's entry.
    QAbstractItemView *list = combo()->view();
    // "C099990" is code 99990, one row further down because of the empty first item.
    EXPECT_EQ(list->currentIndex().row(), 99991);
    // Being current is not enough: the entry must also be scrolled into the visible part of the
    // list.
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())));
    pressKey(Qt::Key_Escape);
    pressKey(Qt::Key_Escape);

    click(2, 1);
    ASSERT_NE(combo(), nullptr);
    // A cell with a different item string gets a model of its own, here with the four entries of
    // Codes.
    EXPECT_NE(combo()->model(), items.data());
    EXPECT_EQ(combo()->count(), 4);
}

TEST_F(SpreadsheetCombo, TypingIntoTheCellFiltersTheEntriesIgnoringCase)
{
    struct FilterCase
    {
        const char *typed;
        QStringList offered;
    };
    const FilterCase cases[] = {
        {"b-1", {"AB-12", "ab-13"}},
        {"-12", {"AB-12", "XY-12"}},
        {"X", {"XY-12"}},
        {"zz", {}},
    };
    for (const FilterCase &row : cases) {
        SCOPED_TRACE(row.typed);
        typeIntoCell(2, 1, QString::fromLatin1(row.typed));
        ASSERT_NE(combo(), nullptr);
        EXPECT_EQ(combo()->currentText(), QString::fromLatin1(row.typed));
        EXPECT_EQ(offered(), row.offered);
        pressKey(Qt::Key_Escape);
        // While matches are shown, the first Escape closes just their list and a second is needed
        // to end the edit. For "zz" no list is open, so the first one may already have ended it.
        if (m_grid->activeEditor())
            pressKey(Qt::Key_Escape);
        EXPECT_EQ(m_grid->activeEditor(), nullptr);
        EXPECT_EQ(m_grid->cellText(2, 1), QStringLiteral("Q"));
    }
    // Escape abandons the text in all four cases, so nothing was reported.
    EXPECT_EQ(m_events, QStringList());
}

TEST_F(SpreadsheetCombo, ReturnCommitsTheHighlightedEntryOrTheEmptyText)
{
    // One run of typing into cell 2,1, which holds "Q" beforehand, and pressing Return; events
    // must match in number and order.
    struct CommitCase
    {
        const char *name;
        const char *list;
        const char *typed; // "" erases the text
        bool closeMatches; // Escape closes the list of matches before Return
        const char *stored;
        QStringList events;
    };
    // Return stores the highlighted entry in the list's own spelling, so "xy-12" becomes "XY-12".
    // An exact entry wins over an earlier one that merely contains the text: "02" is chosen
    // although "01.02" comes first. Choosing the present entry again reports the choice but no
    // change. Text that names no entry is dropped once its matches are closed. An erased text is
    // stored in any case, but counts as a choice only if the list has an empty entry.
    const CommitCase cases[] = {
        {"entry", "AB-12\tab-13", "ab-13", false, "ab-13", {"changed 2,1", "combo 2,1=ab-13"}},
        {"entryInOtherCase", "AB-12\tXY-12", "xy-12", false, "XY-12", {"changed 2,1", "combo 2,1=XY-12"}},
        {"theSameEntryAgain", "Q\tR", "Q", false, "Q", {"combo 2,1=Q"}},
        {"containedTakesTheFirstMatch",
         "XY-12\tAB-12\tab-13",
         "b-1",
         false,
         "AB-12",
         {"changed 2,1", "combo 2,1=AB-12"}},
        {"theNamedEntryBeforeEarlierMatches",
         "01.02\t02\t02.01",
         "02",
         false,
         "02",
         {"changed 2,1", "combo 2,1=02"}},
        {"aStartBeforeEarlierMatches",
         "01.02\tab-02.01",
         "AB",
         false,
         "ab-02.01",
         {"changed 2,1", "combo 2,1=ab-02.01"}},
        {"prefixWithTheMatchesClosed", "AB-12\tab-13", "b-1", true, "Q", {}},
        {"noMatch", "AB-12\tab-13", "zz", false, "Q", {}},
        {"emptyText", "AB-12", "", false, "", {"changed 2,1"}},
        {"emptyEntry", "\tAB-12", "", false, "", {"changed 2,1", "combo 2,1="}},
    };
    for (const CommitCase &row : cases) {
        SCOPED_TRACE(row.name);
        setType(2, 1, CellType::ComboBox, QString::fromLatin1(row.list));
        m_grid->setCellText(2, 1, QStringLiteral("Q"));
        m_events.clear();
        ASSERT_NE(openEditor(2, 1), nullptr);
        // The cell holds the single character "Q", so one Backspace empties the line.
        if (*row.typed)
            typeKeys(QString::fromLatin1(row.typed));
        else
            pressKey(Qt::Key_Backspace);
        if (row.closeMatches)
            pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_Return);
        EXPECT_EQ(m_grid->activeEditor(), nullptr);
        EXPECT_EQ(m_grid->cellText(2, 1), QString::fromLatin1(row.stored));
        EXPECT_EQ(m_events, row.events);
    }
}

TEST_F(SpreadsheetCombo, AMatchIsHighlightedWhileTheLineKeepsTheTypedText)
{
    setType(2, 1, CellType::ComboBox, QStringLiteral("XY-12\tAB-12\tab-13"));
    // "XY-12" comes first in the list but does not contain "b-1", so row 0 of the popup is
    // "AB-12", item 1 of the list.
    typeIntoCell(2, 1, QStringLiteral("b-1"));
    ASSERT_EQ(offered(), (QStringList{"AB-12", "ab-13"}));
    QAbstractItemView *popup = combo()->completer()->popup();
    EXPECT_EQ(popup->currentIndex().row(), 0);
    EXPECT_TRUE(popup->selectionModel()->isSelected(popup->currentIndex()));
    EXPECT_EQ(combo()->currentText(), QStringLiteral("b-1"));
    // Typing goes on from the user's "b-1" to "b-13". Had the highlighted entry been copied into
    // the line, the filter would now look for something else.
    typeKeys(QStringLiteral("3"));
    ASSERT_EQ(offered(), QStringList{"ab-13"});
    // The highlight moves to the first row of the narrowed list, now "ab-13".
    EXPECT_EQ(popup->currentIndex().row(), 0);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("b-13"));
}

TEST_F(SpreadsheetCombo, PickingAFilteredEntryCommitsItThenReportsIt)
{
    for (const bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "click" : "keys");
        m_grid->setCellText(2, 1, QStringLiteral("Q"));
        // The events are cleared for each pass but m_leaves is not, so the final check covers the
        // mouse and the keyboard pass together.
        m_events.clear();
        typeIntoCell(2, 1, QStringLiteral("-12"));
        ASSERT_EQ(offered(), (QStringList{"AB-12", "XY-12"}));
        QAbstractItemView *popup = combo()->completer()->popup();
        if (byMouse) {
            // Row 1 of the filtered popup is "XY-12", though it is the third entry of the cell's
            // list.
            const QRect second = popup->visualRect(popup->model()->index(1, 0));
            QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, second.center());
        } else {
            // From the first match, highlighted already, to the second.
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Return);
        }
        EXPECT_EQ(m_grid->activeEditor(), nullptr);
        EXPECT_EQ(m_grid->cellText(2, 1), QStringLiteral("XY-12"));
        EXPECT_EQ(m_events, (QStringList{"changed 2,1", "combo 2,1=XY-12"}));
    }
    // The lists are windows of their own; working in them does not leave the grid. Return, and
    // only Return, goes on to the cell below.
    EXPECT_EQ(m_leaves, (QList<Leave>{{2, 1, 2, 2}}));
}

TEST_F(SpreadsheetCombo, TypingIntoTheOpenListFiltersIt)
{
    click(2, 1);
    ASSERT_NE(combo(), nullptr);
    ASSERT_TRUE(combo()->view()->isVisible());
    // The drop-down has the keyboard while it is open. The key must close it, land in the text
    // line and bring up the filtered list instead.
    typeKeys(QStringLiteral("x"));
    EXPECT_FALSE(combo()->view()->isVisible());
    EXPECT_EQ(combo()->currentText(), QStringLiteral("x"));
    EXPECT_EQ(offered(), QStringList{"XY-12"});
}

TEST_F(SpreadsheetCombo, LeavingTheCellCommitsATypedEntryOnly)
{
    struct LeaveCase
    {
        const char *typed;
        const char *stored;
        QStringList events;
    };
    // Moving away is stricter than Return: a whole entry is taken, in the list's spelling, but the
    // partial "xy-1" is discarded even though it has a match.
    for (const LeaveCase &row :
         {LeaveCase{"xy-12", "XY-12", {"changed 2,1", "combo 2,1=XY-12"}}, LeaveCase{"xy-1", "Q", {}}}) {
        SCOPED_TRACE(row.typed);
        m_grid->setCellText(2, 1, QStringLiteral("Q"));
        m_events.clear();
        typeIntoCell(2, 1, QString::fromLatin1(row.typed));
        pressKey(Qt::Key_Escape); // closes the list under the line, not the edit
        ASSERT_NE(m_grid->activeEditor(), nullptr);
        click(3, 3);
        EXPECT_EQ(m_grid->activeCol(), 3);
        EXPECT_EQ(m_grid->cellText(2, 1), QString::fromLatin1(row.stored));
        EXPECT_EQ(m_events, row.events);
    }
}

TEST_F(SpreadsheetCombo, TheListsShowTheLongestEntryWhole)
{
    const QString longest = QStringLiteral("SUPPLIER-CODE-00017-EXTENDED");
    setType(2, 2, CellType::ComboBox, QStringLiteral("A\t") + longest + QStringLiteral("\tB"));
    // Three characters make the column far narrower than the entry, so a list merely as wide as
    // the cell would cut it off.
    m_grid->setColWidth(2, 3);
    click(2, 2);
    ASSERT_NE(combo(), nullptr);
    // Measured in the combo box's own font; the viewport is compared because frame and scroll bar
    // leave no room for text.
    const int needed = combo()->fontMetrics().horizontalAdvance(longest);
    EXPECT_GE(combo()->view()->viewport()->width(), needed);
    // Found in the middle of the entry and in the other case, so the second list shows the long
    // text as well.
    typeKeys(QStringLiteral("code"));
    ASSERT_EQ(offered(), QStringList{longest});
    EXPECT_GE(combo()->completer()->popup()->viewport()->width(), needed);
}

TEST(SpreadsheetItemLists, ListsAreSplitOnceAndTheLastOnesKept)
{
    // Room for two lists, the smallest size at which one can be reused while another is added.
    SpreadsheetItemLists lists(2);
    const std::shared_ptr<QStringListModel> first = lists.items(QStringLiteral("\ta\tb"));
    EXPECT_EQ(first->stringList(), (QStringList{"", "a", "b"}));
    EXPECT_EQ(lists.items(QStringLiteral("\ta\tb")), first);
    // An empty string gives no items at all, not one empty item as plain splitting would.
    EXPECT_EQ(lists.items(QString())->rowCount(), 0);
    EXPECT_EQ(lists.items(QStringLiteral("\ta\tb")), first);
    // With two places, asking for "c" and then "d" pushes out both earlier lists.
    lists.items(QStringLiteral("c"));
    lists.items(QStringLiteral("d"));
    EXPECT_EQ(lists.size(), 2);
    // A new model is built for the dropped list. The old one is still held by first, so the two
    // addresses cannot coincide.
    EXPECT_NE(lists.items(QStringLiteral("\ta\tb")), first);
    // The models are shared, so one that was pushed out stays usable for whoever still holds it,
    // such as an open editor.
    EXPECT_EQ(first->rowCount(), 3);
}

} // namespace
