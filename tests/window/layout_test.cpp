/*
 * Checks the window's layout at several sizes, the initial state of its controls, and its handling
 * of F1 and Escape. Each test opens its own window with runModal and resizes it or sends keys
 * while it is open; expectLaidOut holds the position rules and is called again after a resize. The
 * help tests put a fake help object in place first and count its calls once the window has closed.
 */
#include "windowfixture.h"

#include <QTest>
#include <QTreeWidget>

using namespace automation;
using R2OZAVurevuv::frmPDMProject;

namespace {

using LayoutTest = WindowTest;

// Compares each edge with the one it depends on, in twips, and allows one pixel because controls
// sit on whole pixels. Window sizes are in pixels and are converted: 900 pixels at 15 twips each
// put the tree's bottom at 13500. The other numbers are fixed margins, such as the 800 twips above
// the grid, which its height gives up again.
void expectLaidOut(const frmPDMProject &window)
{
    const double tppY = controls::twipsPerPixelY();
    const double tppX = controls::twipsPerPixelX();
    EXPECT_NEAR(window.tvwProjectName->topTwips(),
                window.mnuMain->topTwips() + window.mnuMain->heightTwips() + 30, tppY);
    EXPECT_NEAR(window.tvwProjectName->topTwips() + window.tvwProjectName->heightTwips(),
                window.height() * tppY, tppY);
    EXPECT_NEAR(window.fraProp->widthTwips(), window.tabProject->widthTwips() - 250, tppX);
    EXPECT_NEAR(window.fraProp->heightTwips(), window.tabProject->heightTwips() - 500, tppY);
    EXPECT_NEAR(window.fraMap->widthTwips(), window.tabProject->widthTwips() - 250, tppX);
    EXPECT_NEAR(window.fraMap->heightTwips(), window.tabProject->heightTwips() - 500, tppY);
    EXPECT_NEAR(window.vsMap->leftTwips(), 0, tppX);
    EXPECT_NEAR(window.vsMap->topTwips(), 800, tppY);
    EXPECT_NEAR(window.vsMap->widthTwips(), window.fraMap->widthTwips(), tppX);
    EXPECT_NEAR(window.vsMap->heightTwips(), window.fraMap->heightTwips() - 800, tppY);
}

TEST_F(LayoutTest, TheControlsFollowTheWindowsSize)
{
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        expectLaidOut(window);
        // At 15 twips per pixel this is 18000 twips wide, so the tree's share is 18000 * 2505 /
        // 11445, about 3940 twips.
        window.resize(1200, 900);
        expectLaidOut(window);
        // The tree keeps its design share of a wider window.
        EXPECT_NEAR(window.tvwProjectName->widthTwips(),
                    window.width() * controls::twipsPerPixelX() * 2505 / 11445, controls::twipsPerPixelX());
        EXPECT_NEAR(window.txtName->leftTwips(), 1800, controls::twipsPerPixelX());
    });
}

TEST_F(LayoutTest, ATinyWindowRaisesNothing)
{
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        // 30 pixels are 450 twips at 15 per pixel, less than the 500 and 800 taken off for frames
        // and grid, so plain subtraction would give negative sizes.
        EXPECT_NO_THROW(window.resize(40, 30));
        EXPECT_NO_THROW(window.resize(1, 1));
        // Back at a usable size the full layout must return, so nothing may be lost while the
        // window is tiny.
        window.resize(900, 700);
        expectLaidOut(window);
    });
}

TEST_F(LayoutTest, TheTypeBoxOffersItemAndBom)
{
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        ASSERT_EQ(window.cboType->listCount(), 2);
        // The positions match the project types used by GridTest: 0 item, 1 BOM.
        EXPECT_EQ(window.cboType->list(0), QStringLiteral("物料"));
        EXPECT_EQ(window.cboType->list(1), QStringLiteral("BOM"));
        EXPECT_EQ(window.txtName->maxLength(), 250);
        EXPECT_EQ(window.txtDesc->maxLength(), 250);
        EXPECT_TRUE(window.txtTemplate->locked());
    });
}

TEST_F(LayoutTest, WithoutATemplateTheMappingPageIsUnavailable)
{
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        // Tab 1 is the mapping page. No project has been put in, so there is no template and the
        // window stays on tab 0.
        EXPECT_FALSE(window.tabProject->tabEnabled(1));
        EXPECT_EQ(window.tabProject->currentTab(), 0);
        EXPECT_FALSE(window.cboType->enabled());
        EXPECT_EQ(window.txtName->backColor(), 0x00E1FFFFu);
        EXPECT_FALSE(window.cmdOpen->enabled());
    });
}

TEST_F(LayoutTest, F1AnywhereInTheWindowShowsItsHelpTopic)
{
    // Set up before the window exists, so that the fake answers when F1 asks for the help object.
    FakeObject help(QStringLiteral("W2CHMResTool.ClsCHMHelp"));
    help.answer(QStringLiteral("ShowHELP"), Variant());
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        // F1 is sent to an inner editor to show that it works from there too. F2 and A must not
        // ask for help, which the count of one call confirms.
        QTest::keyClick(window.txtName->editor(), Qt::Key_F1);
        QTest::keyClick(window.txtName->editor(), Qt::Key_F2);
        QTest::keyClick(window.tvwProjectName, Qt::Key_A);
    });
    // Stops the test when no call was made, since first() needs a list with an entry.
    ASSERT_EQ(help.calls().size(), 1);
    EXPECT_EQ(help.calls().first().args.first(), Variant(qint32(300259)));
}

TEST_F(LayoutTest, EscapeLeavesTheWindowOpenWhileF1StillShowsHelp)
{
    FakeObject help(QStringLiteral("W2CHMResTool.ClsCHMHelp"));
    // One fake serves both rounds of the loop, so the final count is 2, one F1 for each mode.
    help.answer(QStringLiteral("ShowHELP"), Variant());
    for (const bool client : {false, true}) {
        SCOPED_TRACE(client ? "client mode" : "maintenance");
        const auto windowObject = std::make_shared<frmPDMProject>();
        frmPDMProject &window = *windowObject;
        // The mode is set before the window is opened.
        window.InitClientMode(client, 2);
        bool openAfterEscape = false;
        runModal(window, [&] {
            window.tvwProjectName->setFocus();
            QTest::keyClick(window.tvwProjectName->editor(), Qt::Key_Escape);
            // Escape goes to the window itself as well as to the inner editor, as either could
            // handle it.
            QTest::keyClick(&window, Qt::Key_Escape);
            // Recorded before F1 and before the window closes; after runModal the window is hidden
            // in any case.
            openAfterEscape = window.isVisible();
            QTest::keyClick(window.tvwProjectName->editor(), Qt::Key_F1);
        });
        EXPECT_TRUE(openAfterEscape);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(help.calls().size(), 2);
}

} // namespace
