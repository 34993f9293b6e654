/*
 * Builds one command bar from a table of four bands and a table of tools, then drives it with
 * simulated keys, mouse clicks and context menu events. The fixture's window is the bar's parent,
 * and two signal handlers write what the bar reports into lists: the names of clicked tools and
 * the names of bands about to open. The second handler can also cancel an opening, so a test fills
 * m_refused before it acts and reads m_opened and m_clicked afterwards. Tables that create() must
 * reject are tested without the fixture, because the fixture's bar is already filled.
 */
#include "controls/commandbar.h"
#include "controls/stockicons.h"
#include "controlstestsupport.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

using namespace controls;

namespace {

const QString Ctrl = QStringLiteral("Ctrl+");

// A row gives a band's name, kind and caption. Tool rows refer to bands by these names, and the
// row order is the order in which bands() is expected to list them.
QList<BandDefinition> windowBands()
{
    return {{"mnuMain", BandKind::MenuBar, "mnuMain"},
            {"mnuFille", BandKind::PopupMenu, "文件"},
            {"mnuEdit", BandKind::PopupMenu, "编辑"},
            {"Toolbar", BandKind::ToolBar, "toolbar"}};
}

// Builds a row for a tool that opens no band: the last field stays empty, which is why the two
// menu headers below are written out in full. An empty shortcut text gives an empty QKeySequence,
// so the tool has no key. With separator set, a separator comes before the tool.
ToolDefinition tool(const char *band, const char *name, const char *caption, const char *hint, StockIcon icon,
                    const char *shortcut = "", bool separator = false)
{
    return {band,      name, caption, hint, stockIcon(icon), QKeySequence(QString::fromLatin1(shortcut)),
            separator, {}};
}

// A tool name may occur once in a band but again in another, and each row is an appearance with
// its own caption, hint and state. The two rows for "New" may share Ctrl+N because they carry the
// same name; two different names with one shortcut are refused.
QList<ToolDefinition> windowTools()
{
    // The first two rows are headers on the menu bar. Their last field names the popup band they
    // open, and the letter after "&" is the access key, so "文件(&F)" opens mnuFille on Alt+F.
    QList<ToolDefinition> tools = {
        {"mnuMain", "FileBar", "文件(&F)", "", {}, {}, false, "mnuFille"},
        {"mnuMain", "EditBar", "编辑(&E)", "", {}, {}, false, "mnuEdit"},
        tool("mnuFille", "New", "新增", "新增", StockIcon::New, "Ctrl+N", true),
        tool("mnuFille", "SaveBar", "保存", "保存", StockIcon::Save, "Ctrl+S"),
        tool("mnuFille", "Delete", "删除", "删除凭证", StockIcon::Delete),
        tool("mnuFille", "menuReturn", "返回", "", StockIcon::Return, "", true),
        tool("mnuFille", "Close", "退出", "", StockIcon::Close, "", true),
        tool("mnuEdit", "Modify", "修改", "修改", StockIcon::Modify, "Ctrl+E"),
        tool("mnuEdit", "Copy", "复制", "复制", StockIcon::Copy),
        tool("mnuEdit", "btnSyncItem", "同步物料自定义字段", "同步物料自定义字段到默认方案模板",
             StockIcon::Sync, "", true),
        tool("Toolbar", "New", "新增", "新增", StockIcon::New, "Ctrl+N"),
        tool("Toolbar", "SaveBar", "保存", "保存", StockIcon::Save, "Ctrl+S"),
        tool("Toolbar", "Delete", "删除", "删除方案", StockIcon::Delete),
        tool("Toolbar", "Modify", "修改", "修改", StockIcon::Modify, "Ctrl+E", true),
        tool("Toolbar", "Copy", "复制", "复制", StockIcon::Copy),
        tool("Toolbar", "btnSyncItem", "同步物料自定义字段", "同步物料自定义字段到默认方案模板",
             StockIcon::Sync, "", true),
        tool("Toolbar", "menuReturn", "返回", "返回", StockIcon::Return, "", true),
        tool("Toolbar", "Close", "退出", "退出", StockIcon::Close, "", true),
    };
    return tools;
}

// Lists the names in the band's own order, so that a comparison checks the order as well as the
// content.
QStringList toolNames(const CommandBand *band)
{
    QStringList names;
    for (const CommandTool *appearance : band->tools())
        names.append(appearance->name());
    return names;
}

class CommandBarTest : public ::testing::Test
{
protected:
    // The signals are connected after create(), so the lists hold only what a test causes.
    void SetUp() override
    {
        m_window.resize(800, 400);
        m_bar = new CommandBar(QStringLiteral("mnuMain"), &m_window);
        m_bar->setGeometry(0, 0, 800, 60);
        m_bar->create(windowBands(), windowTools());
        QObject::connect(m_bar, &CommandBar::toolClicked, m_bar,
                         [this](const QString &name) { m_clicked.append(name); });
        // The name is recorded before the decision, so m_opened also shows openings that were
        // refused. The answer goes back through the reference parameter cancel, which the bar can
        // read as soon as the signal returns. The match against m_refused is case-sensitive.
        QObject::connect(m_bar, &CommandBar::bandOpening, m_bar, [this](const QString &band, bool &cancel) {
            m_opened.append(band);
            cancel = m_refused.contains(band);
        });
        m_window.show();
        m_window.activateWindow();
        // Shortcuts reach a window only while it is active. If it does not become active, this
        // fatal failure makes googletest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Some tests end with a popup still open, such as the customize menu, and an open popup would
    // stay on screen as a window of its own. Bands without a menu return null here and are passed
    // over.
    void TearDown() override
    {
        for (CommandBand *band : m_bar->bands()) {
            if (band->menu())
                band->menu()->hide();
        }
        // The customize menu is not one of the listed bands, so the loop above does not reach it.
        m_bar->customizeMenu()->hide();
    }

    // The cast is unchecked. It holds because the band table declares "Toolbar" as
    // BandKind::ToolBar.
    QToolBar *toolBar() const
    {
        return static_cast<QToolBar *>(m_bar->band(QStringLiteral("Toolbar"))->widget());
    }

    // A QToolBar makes a button for each action it shows, and widgetForAction finds that button,
    // which gives the tests a widget to click. The tool must belong to the "Toolbar" band, as
    // looking up an unknown name raises an error.
    QWidget *toolBarButton(const char *name) const
    {
        return toolBar()->widgetForAction(
            m_bar->band(QStringLiteral("Toolbar"))->tool(QString::fromLatin1(name))->action());
    }

    QWidget m_window;
    // Created with m_window as its parent, which deletes it; the fixture must not.
    CommandBar *m_bar = nullptr;
    QStringList m_clicked;
    QStringList m_opened;
    // Bands whose opening the handler cancels. It starts empty, so openings go ahead unless a test
    // fills it.
    QStringList m_refused;
};

TEST_F(CommandBarTest, BuildsBandsAndToolsInTheOrderOfTheTable)
{
    QStringList bandNames;
    for (const CommandBand *band : m_bar->bands())
        bandNames.append(band->name());
    EXPECT_EQ(bandNames, (QStringList{"mnuMain", "mnuFille", "mnuEdit", "Toolbar"}));
    const CommandBand *file = m_bar->band(QStringLiteral("mnuFille"));
    EXPECT_EQ(toolNames(file), (QStringList{"New", "SaveBar", "Delete", "menuReturn", "Close"}));
    EXPECT_EQ(file->caption(), QStringLiteral("文件"));
    EXPECT_EQ(file->menu()->title(), QStringLiteral("文件"));

    // The menu shows: separator, New, SaveBar, Delete, separator, menuReturn, separator, Close.
    QStringList shown;
    // An action's text holds the caption, a tab and the shortcut, as in "新增", tab, "Ctrl+N".
    // Taking the part before the tab leaves the caption alone. Separators are actions of their
    // own, so the five tools appear as eight entries.
    for (const QAction *action : file->menu()->actions())
        shown.append(action->isSeparator() ? QStringLiteral("-")
                                           : action->text().section(QLatin1Char('\t'), 0, 0));
    EXPECT_EQ(shown, (QStringList{"-", "新增", "保存", "删除", "-", "返回", "-", "退出"}));
    EXPECT_EQ(
        toolNames(m_bar->band(QStringLiteral("Toolbar"))),
        (QStringList{"New", "SaveBar", "Delete", "Modify", "Copy", "btnSyncItem", "menuReturn", "Close"}));
    // One appearance comes from mnuFille and one from Toolbar.
    EXPECT_EQ(m_bar->tools(QStringLiteral("New")).size(), 2);
}

// Changing or reading one appearance must not touch another of the same name. "Delete" has a
// different hint in the menu and on the toolbar, and "Close" has a hint on the toolbar but none in
// the menu.
TEST_F(CommandBarTest, EveryAppearanceKeepsItsOwnCaptionAndHint)
{
    CommandTool *menuDelete = m_bar->band(QStringLiteral("mnuFille"))->tool(QStringLiteral("Delete"));
    CommandTool *barDelete = m_bar->band(QStringLiteral("Toolbar"))->tool(QStringLiteral("Delete"));
    EXPECT_EQ(menuDelete->hint(), QStringLiteral("删除凭证"));
    EXPECT_EQ(barDelete->hint(), QStringLiteral("删除方案"));
    EXPECT_EQ(barDelete->action()->toolTip(), QStringLiteral("删除方案"));
    EXPECT_EQ(menuDelete->action()->statusTip(), QStringLiteral("删除凭证"));

    barDelete->setCaption(QStringLiteral("Delete"));
    EXPECT_EQ(menuDelete->caption(), QStringLiteral("删除"));
    EXPECT_EQ(m_bar->band(QStringLiteral("mnuFille"))->tool(QStringLiteral("Close"))->hint(), QString());

    CommandTool *menuNew = m_bar->band(QStringLiteral("mnuFille"))->tool(QStringLiteral("New"));
    // The native form of a shortcut differs between platforms, so the expected text is computed
    // instead of written out.
    const QString shortcutText = QKeySequence(QStringLiteral("Ctrl+N")).toString(QKeySequence::NativeText);
    EXPECT_EQ(menuNew->action()->text(), QStringLiteral("新增\t") + shortcutText);
    // A new caption must replace only the part before the tab and keep the shortcut after it. The
    // toolbar's action shows no shortcut in its text and keeps its old caption.
    menuNew->setCaption(QStringLiteral("New"));
    EXPECT_EQ(menuNew->action()->text(), QStringLiteral("New\t") + shortcutText);
    EXPECT_EQ(m_bar->band(QStringLiteral("Toolbar"))->tool(QStringLiteral("New"))->action()->text(),
              QStringLiteral("新增"));
}

// "New" has Ctrl+N in two bands. Qt treats a shortcut held by two enabled actions as ambiguous and
// triggers neither, so the bar has to fire the tool once itself. No tool has Ctrl+D, hence four
// key presses give three names.
TEST_F(CommandBarTest, ShortcutsFireTheToolOnceByName)
{
    QTest::keyClick(&m_window, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&m_window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&m_window, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(&m_window, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(m_clicked, (QStringList{"New", "SaveBar", "Modify"}));
}

// Hiding and disabling both make an appearance unusable. With one hidden and the other disabled
// the key does nothing; once the second is enabled again it suffices, although the first is still
// hidden.
TEST_F(CommandBarTest, ShortcutWorksWhileOneAppearanceIsUsable)
{
    const QList<CommandTool *> appearances = m_bar->tools(QStringLiteral("new"));
    appearances.at(0)->setVisible(false);
    appearances.at(1)->setEnabled(false);
    QTest::keyClick(&m_window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(m_clicked.isEmpty());
    appearances.at(1)->setEnabled(true);
    QTest::keyClick(&m_window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_clicked, QStringList{"New"});
}

TEST_F(CommandBarTest, ChoosingAnAppearanceFiresItsToolName)
{
    QTest::mouseClick(toolBarButton("Delete"), Qt::LeftButton);
    // Triggering the action stands for choosing the menu item, without opening the menu.
    m_bar->band(QStringLiteral("mnuEdit"))->tool(QStringLiteral("btnSyncItem"))->action()->trigger();
    m_bar->band(QStringLiteral("Toolbar"))->tool(QStringLiteral("Copy"))->setEnabled(false);
    // A disabled button takes no click, so "Copy" is missing from the expected names.
    QTest::mouseClick(toolBarButton("Copy"), Qt::LeftButton);
    EXPECT_EQ(m_clicked, (QStringList{"Delete", "btnSyncItem"}));
}

// An access key and a click on a header both lead through bandOpening, where the handler can stop
// them. Opening a menu is not a tool click, so m_clicked stays empty.
TEST_F(CommandBarTest, AccessKeysAndHeadersOpenTheirMenusUnlessRefused)
{
    QMenu *file = m_bar->band(QStringLiteral("mnuFille"))->menu();
    QMenu *edit = m_bar->band(QStringLiteral("mnuEdit"))->menu();
    QTest::keyClick(&m_window, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(file->isVisible());
    file->hide();
    QTest::mouseClick(m_bar->band(QStringLiteral("mnuMain"))->headerButton(QStringLiteral("EditBar")),
                      Qt::LeftButton);
    EXPECT_TRUE(edit->isVisible());
    // The menu has to be closed before the refusal is tested, since the check below would
    // otherwise see the one opened by the click.
    edit->hide();
    m_refused = QStringList{"mnuEdit"};
    QTest::keyClick(&m_window, Qt::Key_E, Qt::AltModifier);
    EXPECT_FALSE(edit->isVisible());
    // The second "mnuEdit" is the refused opening, which is still announced.
    EXPECT_EQ(m_opened, (QStringList{"mnuFille", "mnuEdit", "mnuEdit"}));
    EXPECT_TRUE(m_clicked.isEmpty());
    EXPECT_EQ(m_bar->band(QStringLiteral("mnuMain"))->headerButton(QStringLiteral("FileBar"))->text(),
              QStringLiteral("文件(&F)"));
}

TEST_F(CommandBarTest, APopupMenuDrawsTheSeparatorBeforeItsFirstItem)
{
    const CommandBand *file = m_bar->band(QStringLiteral("mnuFille"));
    QMenu *menu = file->menu();
    ASSERT_TRUE(m_bar->openBand(file->name()));
    // The row positions and the picture below are read only once the menu has been laid out and
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QList<QAction *> actions = menu->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions.first(), file->tool(QStringLiteral("New"))->separator());
    // QMenu normally drops a separator that has no item before it, so collapsing must be off for
    // the first one to be drawn.
    EXPECT_FALSE(menu->separatorsCollapsible());
    const QRect separatorRow = menu->actionGeometry(actions.at(0));
    const QRect firstItemRow = menu->actionGeometry(actions.at(1));
    ASSERT_GT(separatorRow.height(), 0);
    // QRect::bottom() is the last row inside the rectangle: a separator at top 4 with height 10
    // ends at 13, and an item starting at 14 does not overlap it.
    ASSERT_LE(separatorRow.bottom(), firstItemRow.top());

    // Down the middle from the menu's top edge to the first item: the border, a gap, the
    // separator's line, a gap. A line drawn on the border would leave only border and gap.
    const QImage drawn = menu->grab().toImage();
    QList<QRgb> runs;
    for (int y = 0; y < firstItemRow.top(); ++y) {
        const QRgb colour = drawn.pixel(drawn.width() / 2, y);
        // Equal neighbouring pixels count as one run. Going down the column, colours A A B B C B
        // give the four runs A, B, C, B, whereas A A B B would give only two.
        if (runs.isEmpty() || runs.last() != colour)
            runs.append(colour);
    }
    EXPECT_GE(runs.size(), 4);
}

TEST_F(CommandBarTest, HiddenToolDisappearsWithItsSeparator)
{
    // Visibility belongs to an appearance, so the tool has to be hidden in each band that holds
    // it.
    for (CommandBand *band : m_bar->bands()) {
        for (CommandTool *appearance : band->tools()) {
            if (appearance->name() == QStringLiteral("menuReturn"))
                appearance->setVisible(false);
        }
    }
    // The layout is recalculated after the visibility changes and before the toolbar's widgets are
    // examined.
    m_bar->recalcLayout();
    const CommandTool *barReturn = m_bar->band(QStringLiteral("Toolbar"))->tool(QStringLiteral("menuReturn"));
    EXPECT_FALSE(toolBarButton("menuReturn")->isVisible());
    EXPECT_FALSE(toolBar()->widgetForAction(barReturn->separator())->isVisible());
    EXPECT_TRUE(toolBarButton("Close")->isVisible());
    QStringList shown;
    for (const QAction *action : m_bar->band(QStringLiteral("mnuFille"))->menu()->actions()) {
        // Hidden actions remain in the menu's list and have to be filtered out. The eight entries
        // of the full menu lose "返回" and the separator before it, which leaves six.
        if (action->isVisible())
            shown.append(action->isSeparator() ? QStringLiteral("-")
                                               : action->text().section(QLatin1Char('\t'), 0, 0));
    }
    EXPECT_EQ(shown, (QStringList{"-", "新增", "保存", "删除", "-", "退出"}));
}

TEST_F(CommandBarTest, CustomizeMenuOpensOnlyWhenTheHandlerLetsIt)
{
    const QPoint inside = toolBar()->rect().center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inside, toolBar()->mapToGlobal(inside));
    // CustomizeBand is the name under which the handler hears of this menu, recorded below as
    // "SysCustomize".
    m_refused = QStringList{CommandBar::CustomizeBand};
    QApplication::sendEvent(toolBar(), &rightClick);
    EXPECT_FALSE(m_bar->customizeMenu()->isVisible());

    m_refused.clear();
    QApplication::sendEvent(toolBar(), &rightClick);
    EXPECT_TRUE(m_bar->customizeMenu()->isVisible());
    QStringList entries;
    for (const QAction *action : m_bar->customizeMenu()->actions())
        entries.append(action->text());
    // The entries show captions, so the last one is "toolbar" and not the band name "Toolbar". The
    // two popup menu bands are not offered.
    EXPECT_EQ(entries, (QStringList{"mnuMain", "toolbar"}));
    EXPECT_EQ(m_opened, (QStringList{"SysCustomize", "SysCustomize"}));

    // Entry 1 is the toolbar, which is shown at this point, so choosing it hides the band.
    m_bar->customizeMenu()->actions().at(1)->trigger();
    EXPECT_FALSE(m_bar->band(QStringLiteral("Toolbar"))->visible());
}

// The height is the sum of the shown menu bar and toolbar; the popup bands add nothing.
TEST_F(CommandBarTest, DockedHeightCountsTheShownBands)
{
    const double menuBar = m_bar->band(QStringLiteral("mnuMain"))->widget()->sizeHint().height();
    const double toolBarHeight = toolBar()->sizeHint().height();
    // The scale is taken from the first measurement, so the test holds on any screen. With bars of
    // 20 and 30 pixels and 750 twips the scale is 15, and hiding the toolbar must leave 300.
    const double perPixel = m_bar->dockedHeightTwips() / (menuBar + toolBarHeight);
    EXPECT_GT(menuBar, 0);
    EXPECT_GT(toolBarHeight, 0);
    m_bar->band(QStringLiteral("Toolbar"))->setVisible(false);
    m_bar->recalcLayout();
    EXPECT_DOUBLE_EQ(m_bar->dockedHeightTwips(), menuBar * perPixel);
}

TEST_F(CommandBarTest, NamesAreFoundWithoutRegardToCase)
{
    EXPECT_EQ(m_bar->band(QStringLiteral("MNUFILLE"))->name(), QStringLiteral("mnuFille"));
    EXPECT_EQ(m_bar->band(QStringLiteral("toolbar"))->tool(QStringLiteral("savebar"))->name(),
              QStringLiteral("SaveBar"));
    // The band is called "mnuFille": case is ignored, but the letters must match.
    EXPECT_CONTROL_ERROR(m_bar->band(QStringLiteral("mnuFile")), error::ElementNotFound);
    // "New" exists in two other bands, but a band's lookup covers only its own tools.
    EXPECT_CONTROL_ERROR(m_bar->band(QStringLiteral("mnuEdit"))->tool(QStringLiteral("New")),
                         error::ElementNotFound);
    EXPECT_CONTROL_ERROR(m_bar->tool(QStringLiteral("Print")), error::ElementNotFound);
    // The band exists but is not a popup menu, so the error concerns the value and not a missing
    // element.
    EXPECT_CONTROL_ERROR(m_bar->openBand(QStringLiteral("Toolbar")), error::InvalidPropertyValue);
}

TEST(CommandBarTable, TablesThatDoNotFitAreRefusedAndLeaveTheBarEmpty)
{
    struct TableCase
    {
        const char *name;
        QList<ToolDefinition> tools;
        qint32 error;
    };
    const QList<BandDefinition> bands = windowBands();
    // Each row breaks one rule of the table: a tool in an unknown band, a name repeated in a band
    // with only its case changed, one shortcut for two names, a header outside a menu bar, and a
    // header that opens something other than a popup menu.
    const TableCase cases[] = {
        {"unknownBand", {tool("mnuFile", "New", "新增", "", StockIcon::New)}, error::ElementNotFound},
        {"toolTwiceInABand",
         {tool("Toolbar", "New", "a", "", StockIcon::New), tool("Toolbar", "new", "b", "", StockIcon::New)},
         error::KeyNotUnique},
        {"shortcutOfTwoTools",
         {tool("Toolbar", "New", "a", "", StockIcon::New, "Ctrl+N"),
          tool("Toolbar", "Copy", "b", "", StockIcon::Copy, "Ctrl+N")},
         error::InvalidPropertyValue},
        {"headerOutsideAMenuBar",
         {{"Toolbar", "FileBar", "文件", "", {}, {}, false, "mnuFille"}},
         error::InvalidPropertyValue},
        {"headerOpeningAToolBar",
         {{"mnuMain", "FileBar", "文件", "", {}, {}, false, "Toolbar"}},
         error::InvalidPropertyValue},
    };
    for (const TableCase &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget window;
        CommandBar bar(QStringLiteral("mnuMain"), &window);
        EXPECT_CONTROL_ERROR(bar.create(bands, row.tools), row.error);
        // The bands passed in were valid, yet none may remain once a tool row has been refused.
        EXPECT_TRUE(bar.bands().isEmpty());
    }
    QWidget window;
    CommandBar bar(QStringLiteral("mnuMain"), &window);
    // Band names are compared without case as well, so "A" and "a" collide even with no tools at
    // all.
    EXPECT_CONTROL_ERROR(bar.create({{"A", BandKind::ToolBar, ""}, {"a", BandKind::PopupMenu, ""}}, {}),
                         error::KeyNotUnique);
}

} // namespace
