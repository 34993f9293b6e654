/*
 * Measures whether texts and fields fit the window at its default size, after enlarging it and
 * after columns are narrowed by code. showDemoProject has to run first, since the measurements
 * need a shown window with a filled mapping grid. headerMisfits and treeMisfits return a
 * description of each text that does not fit, so an empty list is a pass and a failure prints what
 * is wrong. layoutOf takes a snapshot that can be compared before and after a resize.
 */
#include "controls/twips.h"
#include "gridfixture.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

using R2OZAVurevuv::frmPDMProject;

// What the window shows at a size: the tree, the grid's columns and the long fields.
struct Layout
{
    // Sizes and positions here are in pixels, as the widgets report them.
    int treeWidth;
    QList<int> columns;
    int frameWidth;
    int descWidth;
    int openLeft;
    // Compares every member, the list of columns included, so a difference of one pixel makes two
    // layouts unequal.
    bool operator==(const Layout &) const = default;
};

// The snapshot holds plain numbers, so it stays as it was when the window is resized afterwards.
Layout layoutOf(const frmPDMProject &window)
{
    Layout layout{window.tvwProjectName->width(),
                  {},
                  window.fraProp->width(),
                  window.txtDesc->width(),
                  window.cmdOpen->x()};
    // The view counts columns from 0, one less than the grid: columns.at(2) is grid column 3, the
    // default values.
    for (int col = 0; col < window.vsMap->maxCols(); ++col)
        layout.columns.append(window.vsMap->view()->columnWidth(col));
    return layout;
}

int columnsWidth(const frmPDMProject &window)
{
    // The header's length is the sum of its sections, those scrolled out of sight included.
    // Compared with the viewport's width it shows both a gap and an overflow.
    return window.vsMap->view()->horizontalHeader()->length();
}

// The window with the demo data, a demo project shown on its mapping page, in the language of
// the case.
class WindowFitTest : public GridTest, public ::testing::WithParamInterface<const char *>
{
protected:
    // GoogleTest has the parameter ready before it constructs the fixture, so GetParam may be used
    // here, ahead of SetUp.
    WindowFitTest() { language = GetParam(); }

    void showDemoProject()
    {
        window->show();
        // Takes the second node, as the list counts from 0, and emits the tree's click for its
        // key.
        window->tvwProjectName->nodeClicked(window->tvwProjectName->nodes().value(1).key);
        window->tabProject->setCurrentTab(1);
        // Delivers the events posted so far, such as layout requests, so that the sizes are
        // settled before they are measured.
        QCoreApplication::sendPostedEvents();
        ASSERT_GT(window->vsMap->maxRows(), 0);
    }

    // Every caption of the grid's header whole: no word wider than its column, all its lines
    // within the header's height.
    QStringList headerMisfits() const
    {
        QStringList found;
        QHeaderView *header = window->vsMap->view()->horizontalHeader();
        const QFontMetrics metrics = header->fontMetrics();
        QStyleOptionHeader option;
        option.initFrom(header);
        // The option carries no text, so the width the style answers is just what it adds around a
        // caption. The height still includes one line of text, which is taken off below to leave
        // the vertical margins.
        const int margins =
            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
        const int verticalMargins =
            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).height() -
            metrics.height();
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (int col = 1; col <= window->vsMap->maxCols(); ++col) {
            const QString caption = window->vsMap->cellText(col, 0);
            // For example, a section 80 pixels wide with margins of 8 leaves 72, and a word of 75
            // is reported.
            const int room = header->sectionSize(col - 1) - margins;
            // Captions break at blanks, so the widest single word decides whether a column is too
            // narrow.
            for (const QString &word : caption.split(blanks, Qt::SkipEmptyParts)) {
                if (metrics.horizontalAdvance(word) > room)
                    found.append(
                        QStringLiteral("\"%1\" of \"%2\" in %3 pixels").arg(word, caption).arg(room));
            }
            // The rectangle is as wide as the room and far taller than needed, so the result is
            // the height the caption takes once broken into lines. The header's own alignment
            // flags are passed so that it is measured the way it is drawn.
            const int height =
                metrics.boundingRect(QRect(0, 0, room, 100000), int(header->defaultAlignment()), caption)
                    .height();
            if (height > header->height() - verticalMargins)
                found.append(QStringLiteral("\"%1\" %2 pixels high in %3")
                                 .arg(caption)
                                 .arg(height)
                                 .arg(header->height()));
        }
        return found;
    }

    // Every node of the tree shown whole within it, without scrolling sideways.
    QStringList treeMisfits() const
    {
        QStringList found;
        const QTreeWidget *tree = window->tvwProjectName->editor();
        for (const controls::TreeNodeInfo &node : window->tvwProjectName->nodes()) {
            // The item is found again by its text, so of two nodes with the same name the first
            // would be measured for both.
            const QRect shown = tree->visualItemRect(
                tree->findItems(node.text, Qt::MatchExactly | Qt::MatchRecursive).value(0));
            // The left edge already contains the indentation of the node's level: a node starting
            // at 40 with a text of 90 needs 130 pixels.
            const int needed = shown.left() + tree->fontMetrics().horizontalAdvance(node.text);
            if (needed > tree->viewport()->width())
                found.append(QStringLiteral("\"%1\" needs %2 of %3")
                                 .arg(node.text)
                                 .arg(needed)
                                 .arg(tree->viewport()->width()));
        }
        if (tree->horizontalScrollBar()->isVisible())
            found.append(QStringLiteral("the tree scrolls sideways"));
        return found;
    }
};

TEST_P(WindowFitTest, CaptionsAndNamesAreWholeAtTheDefaultSize)
{
    runModal([&] {
        showDemoProject();
        // With 15 twips to the pixel, at 96 dots per inch, this is 763 by 530 pixels.
        EXPECT_EQ(window->size(), QSize(controls::twipsToPixelsX(11445), controls::twipsToPixelsY(7950)));
        EXPECT_TRUE(headerMisfits().isEmpty()) << headerMisfits().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(treeMisfits().isEmpty()) << treeMisfits().join(QLatin1Char('\n')).toStdString();
        // The columns fill the grid: nothing hides past its right edge.
        EXPECT_EQ(columnsWidth(*window), window->vsMap->view()->viewport()->width());
        EXPECT_FALSE(window->vsMap->view()->horizontalScrollBar()->isVisible());
        // The long fields stay within their frames.
        EXPECT_LE(window->cmdOpen->geometry().right(), window->fraProp->width());
        EXPECT_LE(window->cboSource->geometry().right(), window->fraMap->width());
        // Automatic matching shows its caption on the tool bar, and every tool keeps its place.
        const controls::CommandBand *toolBar = window->mnuMain->band(QStringLiteral("Toolbar"));
        EXPECT_FALSE(toolBar->tool(QStringLiteral("AutoMatch"))->caption().isEmpty());
        const auto *bar = qobject_cast<const QToolBar *>(toolBar->widget());
        ASSERT_NE(bar, nullptr);
        // A tool bar that is too short hides the buttons that do not fit behind its extension
        // arrow, so a hidden button means a tool lost its place. Tools that are switched off are
        // passed over.
        for (const controls::CommandTool *tool : toolBar->tools()) {
            if (tool->visible()) {
                EXPECT_TRUE(bar->widgetForAction(tool->action())->isVisible()) << tool->name().toStdString();
            }
        }
    });
}

TEST_P(WindowFitTest, ALargerWindowWidensTheTreeAndTheLastColumnsAndTheDesignSizeBringsThemBack)
{
    runModal([&] {
        showDemoProject();
        const QSize design = window->size();
        const Layout atDesign = layoutOf(*window);
        const int designTree = controls::twipsToPixelsX(2505);
        // At the design size the tree may be wider than its designed share, but not narrower.
        EXPECT_GE(atDesign.treeWidth, designTree);

        // Twice the width and one and a half times the height, so 763 by 530 becomes 1526 by 795.
        window->resize(design.width() * 2, design.height() * 3 / 2);
        const Layout larger = layoutOf(*window);
        // The tree keeps its share of the window's width, and grows in height with it.
        EXPECT_NEAR(larger.treeWidth, designTree * 2, 2);
        // QRect::bottom() is the last row inside the rectangle, hence the 1 taken off. The grid's
        // end below is y plus height and needs no such step.
        EXPECT_EQ(window->tvwProjectName->geometry().bottom(), window->height() - 1);
        EXPECT_NEAR(window->vsMap->y() + window->vsMap->height(), window->fraMap->height(), 1);
        // The default values and their descriptions take the spare width; the others keep theirs.
        EXPECT_EQ(larger.columns.at(0), atDesign.columns.at(0));
        EXPECT_EQ(larger.columns.at(1), atDesign.columns.at(1));
        // The margin of 100 pixels asks for a real share of the new width, not a rounding
        // difference.
        EXPECT_GT(larger.columns.at(2), atDesign.columns.at(2) + 100);
        EXPECT_GT(larger.columns.at(3), atDesign.columns.at(3) + 100);
        EXPECT_EQ(larger.columns.at(4), atDesign.columns.at(4));
        EXPECT_EQ(columnsWidth(*window), window->vsMap->view()->viewport()->width());
        // The long fields keep their distance from their frame's right edge.
        const int growth = larger.frameWidth - atDesign.frameWidth;
        // With the left edge fixed, a constant distance on the right means the field widens by the
        // frame's whole growth. The button keeps its size and moves by that amount instead.
        EXPECT_NEAR(larger.descWidth - atDesign.descWidth, growth, 1);
        EXPECT_NEAR(larger.openLeft - atDesign.openLeft, growth, 1);
        EXPECT_TRUE(headerMisfits().isEmpty()) << headerMisfits().join(QLatin1Char('\n')).toStdString();

        window->resize(design);
        // An exact comparison, so no rounding left over from the larger size may remain.
        EXPECT_EQ(layoutOf(*window), atDesign);
    });
}

TEST_P(WindowFitTest, ColumnsSetByCodeAreShownAtLeastAsWideAsTheirCaptions)
{
    runModal([&] {
        showDemoProject();
        // A width of 1 is too small for the captions, so the columns can pass only if the grid
        // shows them wider than asked.
        for (int col = 1; col <= 5; ++col)
            window->vsMap->setColWidth(col, 1);
        EXPECT_TRUE(headerMisfits().isEmpty()) << headerMisfits().join(QLatin1Char('\n')).toStdString();
        // The grid still reports the width that was set, although the column is shown wider. The
        // two values have to be kept apart.
        EXPECT_DOUBLE_EQ(window->vsMap->colWidth(5), 1);
    });
}

// Runs the three cases once in each language, six tests in all, as the captions differ in length
// between them.
INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowFitTest, ::testing::Values("chs", "en"));

} // namespace
