/*
 * Checks by real key events where the keyboard goes: round the pages of the tab control, and into
 * the name box after New. Keys are sent to whichever widget has the focus, so each case first
 * shows and activates the window, then picks a page, then sets the focus. The table-driven cases
 * make a new window for each row, so no page or focus carries over from the row before.
 */
#include "editingfixture.h"

#include <QApplication>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// Keys that move the user about the window: between the pages of the tab control, and into the
// name box of a new project.
class WindowKeysTest : public EditingTest
{
protected:
    // The flag decides whether the mapping page can be reached: without a template and its source
    // the same row is shown, but page 1 is unavailable.
    void showProjectWithTemplate(bool withTemplate)
    {
        showRows({field(QStringLiteral("FNote"), QStringLiteral("备注"))},
                 withTemplate ? workbook("columns.xls") : QString(),
                 withTemplate ? QStringLiteral("Items") : QString());
        window->show();
        window->activateWindow();
        // The focus widget belongs to the active window, so the keys would have no target before
        // the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Goes to the application's focus widget, as a typed key would, and so needs one to exist.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

TEST_F(WindowKeysTest, ControlKeysTurnThePagesRoundSkippingAnUnavailableOne)
{
    struct PageCase
    {
        const char *name;
        bool withTemplate; // without one the mapping page is unavailable
        // Pages count from 0: the properties, the mapping, then the preview.
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // With three pages, Ctrl+Tab on page 2 comes round to 0. Without a template page 1 is passed
    // over, so the same key on page 0 leads to 2.
    const PageCase cases[] = {
        {"ctrlTab", true, 0, Qt::Key_Tab, ctrl, 1},
        {"ctrlPageDown", true, 1, Qt::Key_PageDown, ctrl, 2},
        {"ctrlTabFromTheLast", true, 2, Qt::Key_Tab, ctrl, 0},
        {"ctrlShiftTab", true, 1, Qt::Key_Tab, ctrlShift, 0},
        {"ctrlShiftBacktab", true, 2, Qt::Key_Backtab, ctrlShift, 1},
        {"ctrlPageUpFromTheFirst", true, 0, Qt::Key_PageUp, ctrl, 2},
        {"ctrlTabOverTheUnavailable", false, 0, Qt::Key_Tab, ctrl, 2},
        {"ctrlPageUpOverTheUnavailable", false, 2, Qt::Key_PageUp, ctrl, 0},
    };
    for (const PageCase &row : cases) {
        SCOPED_TRACE(row.name);
        window = std::make_shared<R2OZAVurevuv::frmPDMProject>();
        runModal([&] {
            showProjectWithTemplate(row.withTemplate);
            window->tabProject->setCurrentTab(row.from);
            // Makes sure the starting page was really taken, or the page reached would prove
            // nothing about the key.
            ASSERT_EQ(window->tabProject->currentTab(), row.from);
            // The keys work from the grid and the row of tabs as well as from the tree.
            QWidget *focused = row.from == 0   ? static_cast<QWidget *>(window->tvwProjectName->editor())
                               : row.from == 1 ? static_cast<QWidget *>(window->vsMap->view())
                                               : window->tabProject->tabBar();
            focused->setFocus();
            // A widget that refused the focus would leave the key to another one, and the row
            // would test the wrong place.
            ASSERT_EQ(QApplication::focusWidget(), focused);
            press(row.key, row.modifiers);
            EXPECT_EQ(window->tabProject->currentTab(), row.to);
            // The keyboard leaves a page that goes for the new one (its row of tabs while its
            // fields are unavailable), and stays anywhere else.
            if (row.from == 1)
                EXPECT_TRUE(window->tabProject->isAncestorOf(QApplication::focusWidget()));
            else
                EXPECT_EQ(QApplication::focusWidget(), focused);
        });
    }
}

// Each press goes to whatever holds the focus after the page before was hidden. If a turn lost the
// focus, the next step would fail, which single presses cannot show.
TEST_F(WindowKeysTest, PagesTurnedByKeysOneAfterTheOther)
{
    runModal([&] {
        showProjectWithTemplate(true);
        window->tabProject->setCurrentTab(1);
        window->vsMap->view()->setFocus();
        QList<int> pages;
        for (int step = 0; step < 4; ++step) {
            press(Qt::Key_PageDown, Qt::ControlModifier);
            pages.append(window->tabProject->currentTab());
            EXPECT_TRUE(window->tabProject->isAncestorOf(QApplication::focusWidget())) << step;
        }
        // Starting on page 1, four turns forward pass the end once.
        EXPECT_EQ(pages, (QList<int>{2, 0, 1, 2}));
    });
}

TEST_F(WindowKeysTest, NewPutsTheKeyboardInTheNameBox)
{
    struct NewCase
    {
        const char *name;
        int page;      // current before the command
        bool shortcut; // Ctrl+N rather than the tool
    };
    // The three rows cover the shortcut from inside and outside the tab control, and the tool from
    // a page that is not the first.
    for (const NewCase &row :
         {NewCase{"shortcutFromTheGrid", 1, true}, NewCase{"shortcutFromTheTree", 0, true},
          NewCase{"toolFromThePreview", 2, false}}) {
        SCOPED_TRACE(row.name);
        window = std::make_shared<R2OZAVurevuv::frmPDMProject>();
        runModal([&] {
            showProjectWithTemplate(true);
            window->tabProject->setCurrentTab(row.page);
            if (row.page == 1)
                window->vsMap->view()->setFocus();
            else
                window->tvwProjectName->setFocus();
            if (row.shortcut)
                press(Qt::Key_N, Qt::ControlModifier);
            else
                click("New");
            ASSERT_EQ(state(), QStringLiteral("ADD"));
            // The command has to bring back page 0 itself, because the name box is on it and two
            // of the rows start elsewhere.
            EXPECT_EQ(window->tabProject->currentTab(), 0);
            // The focus is held by the inner edit widget, not by the control around it.
            EXPECT_EQ(QApplication::focusWidget(), window->txtName->editor());
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Motors"));
            // Equality also shows that the typing left nothing of an earlier name in the box.
            EXPECT_EQ(window->txtName->text(), QStringLiteral("Motors"));
        });
    }
}

} // namespace
