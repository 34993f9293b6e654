/*
 * Checks the label, frame, button, picture box and tab control against the Qt widgets inside them.
 * A test sets a property through the control, then reads it back both from the control and from
 * the inner widget or its geometry. Tests that expect pixel positions or sizes in twips first fix
 * the scale at 15 twips per pixel, so that the numbers do not depend on the screen. The tab
 * control has a fixture with three tabs that records its change signals.
 */
#include "controls/commandbutton.h"
#include "controls/frame.h"
#include "controls/label.h"
#include "controls/picturebox.h"
#include "controls/tabcontrol.h"
#include "controls/textbox.h"
#include "controls/twips.h"
#include "controlstestsupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QWidget>

using namespace controls;

namespace {

// The caption contains markup on purpose: with Qt's automatic text format it would be drawn in
// bold and its tags would vanish.
TEST(Label, ShowsItsCaptionAsPlainText)
{
    QWidget window;
    Label label(QStringLiteral("lblName"), &window);
    label.setCaption(QStringLiteral("<b>方案名称:</b>"));
    EXPECT_EQ(label.caption(), QStringLiteral("<b>方案名称:</b>"));
    const auto *shown = label.findChild<QLabel *>();
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    EXPECT_EQ(shown->text(), label.caption());
}

TEST(Frame, HoldsChildControlsPositionedFromItsCorner)
{
    TwipsPerPixelScope scale(15, 15);
    QWidget window;
    Frame frame(QStringLiteral("fraProp"), &window);
    frame.setGeometryTwips(120, 360, 9000, 4000);
    frame.setCaption(QStringLiteral("属性"));
    TextBox name(QStringLiteral("txtName"), &frame);
    name.setGeometryTwips(1800, 240, 3705, 345);
    window.show();
    EXPECT_EQ(frame.caption(), QStringLiteral("属性"));
    EXPECT_EQ(frame.findChild<QGroupBox *>()->title(), QStringLiteral("属性"));
    // At 15 twips per pixel the frame lies at 120/15 = 8 and 360/15 = 24, the text box at 1800/15
    // = 120 and 240/15 = 16. The sum shows that the child counts from the frame's outer corner,
    // with no offset for the title or border.
    EXPECT_EQ(name.mapTo(&window, QPoint(0, 0)), QPoint(8 + 120, 24 + 16));
    frame.setEnabled(false);
    // isEnabled() is Qt's effective state, which a disabled parent turns off; enabled() is the
    // control's own flag and stays set.
    EXPECT_FALSE(name.isEnabled());
    EXPECT_TRUE(name.enabled());
}

TEST(CommandButton, ClickFiresOnlyWhileEnabled)
{
    QWidget window;
    CommandButton button(QStringLiteral("cmdOpen"), &window);
    button.setGeometry(0, 0, 40, 24);
    button.setCaption(QStringLiteral("..."));
    int clicks = 0;
    QObject::connect(&button, &CommandButton::clicked, &button, [&clicks] { ++clicks; });
    window.show();
    // The click goes to the inner widget, as a user's would, and has to come out as the control's
    // own signal.
    QTest::mouseClick(button.editor(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    button.setEnabled(false);
    QTest::mouseClick(button.editor(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.caption(), QStringLiteral("..."));
}

TEST(PictureBox, ClientAreaLiesInsideTheBorder)
{
    TwipsPerPixelScope scale(15, 15);
    QWidget window;
    PictureBox picture(QStringLiteral("Picture1"), &window);
    picture.setGeometryTwips(2555, 885, 8880, 7065);
    window.show();
    const QRect client = picture.clientArea()->geometry();
    const int border = client.left();
    EXPECT_GT(border, 0);
    EXPECT_EQ(client, picture.rect().adjusted(border, border, -border, -border));
    // The border takes its width from both sides: at 2 pixels that is 2 * 2 * 15 = 60 twips,
    // leaving 8820 of 8880.
    EXPECT_DOUBLE_EQ(picture.scaleWidthTwips(), 8880 - 2 * 15.0 * border);
    EXPECT_DOUBLE_EQ(picture.scaleHeightTwips(), 7065 - 2 * 15.0 * border);

    picture.setBorder(false);
    EXPECT_FALSE(picture.hasBorder());
    EXPECT_EQ(picture.clientArea()->geometry(), picture.rect());
    // Without a border the inner width must follow the outer one in full; 6000 twips are exactly
    // 400 pixels, so no rounding interferes.
    picture.setWidthTwips(6000);
    EXPECT_DOUBLE_EQ(picture.scaleWidthTwips(), 6000);
}

class TabControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tabs = new TabControl(QStringLiteral("tabProject"), &m_window);
        m_tabs->setGeometry(0, 0, 500, 400);
        m_tabs->addTab(QStringLiteral("方案属性"));
        m_tabs->addTab(QStringLiteral("字段映射"));
        m_tabs->addTab(QStringLiteral("third"));
        // Connected after the tabs are added, so a change reported during setup would not appear
        // in m_changes.
        QObject::connect(m_tabs, &TabControl::currentChanged, m_tabs, [this](int current, int previous) {
            m_changes.append({current, previous});
        });
        m_window.show();
    }

    QWidget m_window;
    TabControl *m_tabs = nullptr;
    QList<std::pair<int, int>> m_changes;
};

TEST_F(TabControlTest, OnlyTheCurrentTabsPageShows)
{
    EXPECT_EQ(m_tabs->tabCount(), 3);
    EXPECT_EQ(m_tabs->currentTab(), 0);
    EXPECT_TRUE(m_tabs->page(0)->isVisible());
    EXPECT_FALSE(m_tabs->page(1)->isVisible());
    m_tabs->setCurrentTab(1);
    EXPECT_FALSE(m_tabs->page(0)->isVisible());
    EXPECT_TRUE(m_tabs->page(1)->isVisible());
    // A page covers the whole control, including the area of the tab bar.
    EXPECT_EQ(m_tabs->page(1)->geometry(), m_tabs->rect());
    EXPECT_EQ(m_changes, (QList<std::pair<int, int>>{{1, 0}}));
}

TEST_F(TabControlTest, CaptionsAreKeptPerTab)
{
    m_tabs->setTabCaption(1, QStringLiteral("BOM字段映射"));
    EXPECT_EQ(m_tabs->tabCaption(1), QStringLiteral("BOM字段映射"));
    EXPECT_EQ(m_tabs->tabBar()->tabText(1), QStringLiteral("BOM字段映射"));
    EXPECT_EQ(m_tabs->tabCaption(0), QStringLiteral("方案属性"));
}

// Selecting a disabled tab is ignored without an error, from code and by mouse alike, whereas an
// index outside the tabs raises one.
TEST_F(TabControlTest, UnavailableTabCannotBecomeCurrent)
{
    m_tabs->setTabEnabled(1, false);
    EXPECT_FALSE(m_tabs->tabEnabled(1));
    m_tabs->setCurrentTab(1);
    QTest::mouseClick(m_tabs->tabBar(), Qt::LeftButton, {}, m_tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(m_tabs->currentTab(), 0);
    EXPECT_TRUE(m_changes.isEmpty());
    m_tabs->setTabEnabled(1, true);
    QTest::mouseClick(m_tabs->tabBar(), Qt::LeftButton, {}, m_tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(m_tabs->currentTab(), 1);
}

// The search goes right first, then left. Disabling current tab 1 moves to 2 although 0 is free,
// and disabling 2 moves back to 1. From 0 with 1 already disabled it skips to 2. When no tab is
// left, the current one stays.
TEST_F(TabControlTest, MakingTheCurrentTabUnavailableMovesToAnAvailableOne)
{
    struct MoveCase
    {
        int current;
        QList<int> unavailable;
        int expected;
    };
    for (const MoveCase &row :
         {MoveCase{1, {1}, 2}, MoveCase{2, {2}, 1}, MoveCase{0, {2, 1, 0}, 0}, MoveCase{0, {1, 0}, 2}}) {
        SCOPED_TRACE(row.current);
        // All tabs must be enabled before the start tab is chosen, because a tab left disabled by
        // the previous row could not become current.
        for (int index = 0; index < m_tabs->tabCount(); ++index)
            m_tabs->setTabEnabled(index, true);
        m_tabs->setCurrentTab(row.current);
        // The order of the list matters: the current tab comes last, so the others are already
        // unavailable when the move is decided.
        for (int index : row.unavailable)
            m_tabs->setTabEnabled(index, false);
        EXPECT_EQ(m_tabs->currentTab(), row.expected);
        EXPECT_TRUE(m_tabs->page(row.expected)->isVisible());
    }
}

TEST_F(TabControlTest, IndexesOutsideTheTabsRaise)
{
    EXPECT_CONTROL_ERROR(m_tabs->setCurrentTab(3), error::InvalidPropertyValue);
    EXPECT_CONTROL_ERROR(m_tabs->tabCaption(-1), error::InvalidPropertyValue);
    EXPECT_CONTROL_ERROR(m_tabs->setTabEnabled(5, false), error::InvalidPropertyValue);
    EXPECT_CONTROL_ERROR(m_tabs->page(3), error::InvalidPropertyValue);
    EXPECT_EQ(m_tabs->currentTab(), 0);
}

} // namespace
