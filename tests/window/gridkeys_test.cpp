/*
 * Works the grid by keyboard and checks the cell texts, the active cell and the values the project
 * receives. Each case runs in a fresh window through runWithRows, which shows the three rows,
 * activates the window and puts the focus on the grid before the test's keys are sent. Keys go to
 * whichever widget would have the keyboard at that moment, because lists and editors open and
 * close between them. savedRowText finally carries the grid's content into the project and reads
 * one value back.
 */
#include "automation/conversions.h"
#include "gridfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace automation;

namespace {

// The field-map grid worked from the keyboard while a project is modified: a unit-group row
// (its default from base data), a free text row and a row with a fixed default.
class GridKeysTest : public GridTest
{
protected:
    // Opens a window of its own with the rows shown, and works in it.
    void runWithRows(const std::function<void()> &whileOpen)
    {
        // Replaces the window made by SetUp. runModal closes the window at the end of each run, so
        // a loop over cases needs a new one every time.
        window = std::make_shared<R2OZAVurevuv::frmPDMProject>();
        runModal([&] {
            showRows();
            whileOpen();
        });
    }

    // Fills rows 1 to 3 and makes the grid ready for keys. This overload would hide the base
    // class's showRows, which it calls itself; the using declaration below keeps both visible.
    void showRows()
    {
        Row unitGroup = field(QStringLiteral("FUnitGroupID"), QStringLiteral("计量单位组"));
        unitGroup.srcTable = QStringLiteral("vwUnitGroup");
        unitGroup.defaultValue = QStringLiteral("SL");
        unitGroup.mapping = QStringLiteral("Name");
        Row text = field(QStringLiteral("FNote"), QStringLiteral("备注"));
        text.defaultValue = QStringLiteral("注");
        Row fixed = field(QStringLiteral("FFixed"), QStringLiteral("固定"));
        // With the same table and default as row 1, row 3 differs in needSave, which is what keeps
        // its default from being edited.
        fixed.needSave = 32;
        fixed.srcTable = QStringLiteral("vwUnitGroup");
        fixed.defaultValue = QStringLiteral("SL");
        showRows({unitGroup, text, fixed}, workbook("columns.xls"), QStringLiteral("Items"),
                 QStringLiteral("MODIFY"));
        window->show();
        window->activateWindow();
        // Focus and popups depend on an active window, so the keys would go astray without this
        // wait. On failure only showRows returns; the test's own steps still run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The grid is on tab 1, and that tab has to be current before the view can take the focus.
        window->tabProject->setCurrentTab(1);
        window->vsMap->view()->setFocus();
    }

    using GridTest::showRows;

    // Enters a cell as a user does (a click), so that it gets its editor.
    void enter(int col, int row)
    {
        QTableView *view = window->vsMap->view();
        const QRect cell = view->visualRect(view->model()->index(row - 1, col - 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        // The click may already have opened a list or an editor. Both are ended, so that a test
        // starts on the cell itself; the list goes first because press() would send its key there.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (window->vsMap->activeEditor())
            press(Qt::Key_Escape);
    }

    // Where the keyboard is: an open list, else the focus widget, else the grid.
    static QWidget *keyboardTarget(QWidget *fallback)
    {
        // An open popup comes before the focus widget, since it receives the keys while it is up.
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(keyboardTarget(window->vsMap->view()), key, modifiers);
        QCoreApplication::sendPostedEvents();
    }

    void typeKeys(const QString &text)
    {
        // The target is looked up again for every character: the first one can open an editor, and
        // the rest belong in it.
        for (const QChar character : text)
            QTest::keyClicks(keyboardTarget(window->vsMap->view()), QString(character));
    }

    QString savedRowText(qint32 row, const QString &key)
    {
        // Must come before the read below; otherwise the project would still hold the values from
        // before the edit.
        WindowProbe::getProjectData(*window);
        const auto rows = WindowProbe::project(*window).FieldMap()->package();
        return CStr(rows->item(row).objectAs<Dictionary>()->value(key));
    }
};

TEST_F(GridKeysTest, ReturnTakesTheFirstEntryMatchingATypedPrefix)
{
    struct PrefixCase
    {
        const char *name;
        int col;
        const char *typed;
        const char *cell;
        const char *description; // of row 1 afterwards
    };
    // Row 1 starts with Name and SL, so each expected cell differs from the old text. "s" fits
    // both SJ and SL, and SJ comes first in the list; "dl" finds DL although the case differs. A
    // new mapping leaves the description at 数量组.
    const PrefixCase cases[] = {
        {"mappingColumn", 2, "qt", "Qty", "数量组"},
        {"defaultFromBaseData", 3, "s", "SJ", "时间组"},
        {"defaultInOtherCase", 3, "dl", "DL", "电量组"},
    };
    for (const PrefixCase &row : cases) {
        SCOPED_TRACE(row.name);
        runWithRows([&] {
            enter(row.col, 1);
            ASSERT_EQ(window->vsMap->activeCol(), row.col);
            typeKeys(QString::fromLatin1(row.typed));
            press(Qt::Key_Return);
            // Return has to end the editor as well as take the entry.
            EXPECT_EQ(window->vsMap->activeEditor(), nullptr);
            EXPECT_EQ(window->vsMap->cellText(row.col, 1), QString::fromLatin1(row.cell));
            EXPECT_EQ(window->vsMap->cellText(4, 1), QString::fromUtf8(row.description));
            // Then on to the row below, which gets its own editor.
            EXPECT_EQ(window->vsMap->activeRow(), 2);
            EXPECT_EQ(window->vsMap->activeCol(), row.col);
        });
    }
}

TEST_F(GridKeysTest, DeleteAndBackspaceClearAnEditableCellAsATypedValueWould)
{
    struct ClearCase
    {
        const char *name;
        int col;
        int row;
        Qt::Key key;
        bool cleared;
        const char *description; // of the row afterwards
        const char *saved;       // the row's default value as the project takes it
    };
    // Clearing a default empties its description too, while clearing a mapping touches neither.
    // The last two cases are locked, one by its row and one by its column, and keep everything.
    const ClearCase cases[] = {
        {"baseDataDefault", 3, 1, Qt::Key_Delete, true, "", ""},
        {"textDefault", 3, 2, Qt::Key_Backspace, true, "", ""},
        {"mappingColumn", 2, 1, Qt::Key_Delete, true, "数量组", "SL"},
        {"lockedDefault", 3, 3, Qt::Key_Delete, false, "数量组", "SL"},
        {"lockedField", 1, 1, Qt::Key_Backspace, false, "数量组", "SL"},
    };
    for (const ClearCase &row : cases) {
        SCOPED_TRACE(row.name);
        runWithRows([&] {
            const QString before = window->vsMap->cellText(row.col, row.row);
            // An empty cell could not show whether the key had cleared it.
            ASSERT_FALSE(before.isEmpty());
            enter(row.col, row.row);
            press(row.key);
            EXPECT_EQ(window->vsMap->activeEditor(), nullptr);
            EXPECT_EQ(window->vsMap->cellText(row.col, row.row), row.cleared ? QString() : before);
            EXPECT_EQ(window->vsMap->cellText(4, row.row), QString::fromUtf8(row.description));
            // The saved value is checked beside the cell text, because a cell could look empty
            // while the project kept the old default.
            EXPECT_EQ(savedRowText(row.row, projectserver::row::FDefaultValue), QString::fromUtf8(row.saved));
        });
    }
}

TEST_F(GridKeysTest, AClearedMappingReachesTheProject)
{
    runWithRows([&] {
        // Shows first that a mapping gets through to the project, so that the empty value later
        // comes from the Delete key.
        ASSERT_EQ(savedRowText(1, projectserver::row::FMappingFieldName), QStringLiteral("Name"));
        enter(2, 1);
        press(Qt::Key_Delete);
        EXPECT_TRUE(savedRowText(1, projectserver::row::FMappingFieldName).isEmpty());
    });
}

TEST_F(GridKeysTest, F4AndAltDownOpenTheCellsList)
{
    struct ListCase
    {
        const char *name;
        int col;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *current; // the list's entry shown current
    };
    const ListCase cases[] = {
        {"mappingByF4", 2, Qt::Key_F4, Qt::NoModifier, "Name"},
        {"mappingByAltDown", 2, Qt::Key_Down, Qt::AltModifier, "Name"},
        {"defaultByF4", 3, Qt::Key_F4, Qt::NoModifier, "SL"},
        {"defaultByAltDown", 3, Qt::Key_Down, Qt::AltModifier, "SL"},
    };
    for (const ListCase &row : cases) {
        SCOPED_TRACE(row.name);
        runWithRows([&] {
            enter(row.col, 1);
            press(row.key, row.modifiers);
            auto *combo = qobject_cast<QComboBox *>(window->vsMap->activeEditor());
            // The cast gives null both for no editor and for one that is not a combo box.
            ASSERT_NE(combo, nullptr);
            EXPECT_TRUE(combo->view()->isVisible());
            EXPECT_EQ(combo->view()->currentIndex().data().toString(), QString::fromLatin1(row.current));
            // Alt+Down must open the list without also moving down as a plain Down does.
            EXPECT_EQ(window->vsMap->activeRow(), 1);
            // The first Escape goes to the open list, the second to whatever has the keyboard
            // after it, so neither list nor editor is left when the window closes.
            press(Qt::Key_Escape);
            press(Qt::Key_Escape);
        });
    }
}

TEST_F(GridKeysTest, ReturnAfterATypedDefaultGoesDownAndTheCellTakesItsEditorBack)
{
    runWithRows([&] {
        enter(3, 1);
        // Down is pressed with no editor open, so it moves to row 2 instead of stepping through a
        // list.
        press(Qt::Key_Down);
        ASSERT_EQ(window->vsMap->activeRow(), 2);
        press(Qt::Key_F2);
        typeKeys(QStringLiteral("O'Brien"));
        press(Qt::Key_Return);
        // The cell held 注 before. An exact OBrien means that the typed text replaced it and lost
        // its apostrophe.
        EXPECT_EQ(window->vsMap->cellText(3, 2), QStringLiteral("OBrien"));
        EXPECT_EQ(window->vsMap->activeRow(), 3);
        EXPECT_EQ(savedRowText(2, projectserver::row::FDefaultValue), QStringLiteral("OBrien"));
        // The list of row 1 went back to plain text when it was left.
        window->vsMap->setCol(3);
        // Selects the row 1 cell for cellType(); the active cell has moved on to row 3 by then.
        window->vsMap->setRow(1);
        EXPECT_EQ(window->vsMap->cellType(), 1);
    });
}

} // namespace
