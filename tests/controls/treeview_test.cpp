/*
 * Tests a tree whose nodes are addressed by string keys and show images taken by number from an
 * ImageList, then the ImageList and the stock icons by themselves. The tree's fixture fills an
 * image list, attaches it and logs the keys of clicked and double-clicked nodes. Most tree tests
 * call addProjects() for a known set of nodes and then work by code or by mouse and keys. They
 * check the result through TreeView's methods and, where it matters, in the items of the
 * QTreeWidget underneath.
 */
#include "controls/imagelist.h"
#include "controls/stockicons.h"
#include "controls/treeview.h"
#include "controlstestsupport.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

using namespace controls;

namespace {

class TreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_images = new ImageList(QStringLiteral("ilsMain"), &m_window);
        // The order fixes the numbers the tests use, as the list counts from 1: closed folder 1,
        // selected document 2, document 3, open folder 4.
        for (StockIcon icon : {StockIcon::FolderClosed, StockIcon::DocumentSelected, StockIcon::Document,
                               StockIcon::FolderOpen})
            m_images->add(stockIcon(icon));
        m_tree = new TreeView(QStringLiteral("tvwProjectName"), &m_window);
        m_tree->setGeometry(0, 0, 200, 300);
        m_tree->setImageList(m_images);
        QObject::connect(m_tree, &TreeView::nodeClicked, m_tree,
                         [this](const QString &key) { m_clicked.append(key); });
        QObject::connect(m_tree, &TreeView::nodeDoubleClicked, m_tree,
                         [this](const QString &key) { m_doubleClicked.append(key); });
        m_window.show();
    }

    // Gives one root with the children "15 PDM", "3 PDM" and "7 PDM", in that order. The root goes
    // in first because an unknown parent key is an error. It is expanded so that the children have
    // a place on the screen that centreOf() can find, and tests that use child(0), child(1) or the
    // Down key rely on the order.
    void addProjects()
    {
        m_tree->addNode(QStringLiteral("PDM"), QStringLiteral("PDM导入方案"));
        m_tree->addNode(QStringLiteral("15 PDM"), QStringLiteral("Std[物料]"), QStringLiteral("PDM"));
        m_tree->addNode(QStringLiteral("3 PDM"), QStringLiteral("Bom[BOM]"), QStringLiteral("PDM"));
        m_tree->addNode(QStringLiteral("7 PDM"), QStringLiteral("Route"), QStringLiteral("PDM"));
        m_tree->setExpanded(QStringLiteral("PDM"), true);
    }

    QPoint centreOf(const QString &key) const { return m_tree->nodeRect(key).center(); }

    QWidget m_window;
    ImageList *m_images = nullptr;
    TreeView *m_tree = nullptr;
    QStringList m_clicked;
    QStringList m_doubleClicked;
};

// nodes() follows the order of adding through the whole tree, not the order on the screen: "A"
// comes after the second root although it is a child of the first.
TEST_F(TreeViewTest, ListsNodesInTheOrderTheyWereAdded)
{
    m_tree->addNode(QStringLiteral("PDM"), QStringLiteral("root"));
    m_tree->addNode(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("PDM"));
    m_tree->addNode(QStringLiteral("other"), QStringLiteral("second root"));
    m_tree->addNode(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("PDM"));
    EXPECT_EQ(m_tree->nodes(),
              (QList<TreeNodeInfo>{
                  {"PDM", "root", ""}, {"B", "b", "PDM"}, {"other", "second root", ""}, {"A", "a", "PDM"}}));
    EXPECT_EQ(m_tree->count(), 4);
    // Siblings are nodes with the same parent, so "A" follows "B" although "other" was added
    // between them, and the two roots are siblings of each other. Past either end the key is
    // empty.
    EXPECT_EQ(m_tree->nextSiblingKey(QStringLiteral("B")), QStringLiteral("A"));
    EXPECT_EQ(m_tree->previousSiblingKey(QStringLiteral("A")), QStringLiteral("B"));
    EXPECT_EQ(m_tree->nextSiblingKey(QStringLiteral("A")), QString());
    EXPECT_EQ(m_tree->previousSiblingKey(QStringLiteral("PDM")), QString());
    EXPECT_EQ(m_tree->nextSiblingKey(QStringLiteral("PDM")), QStringLiteral("other"));
}

TEST_F(TreeViewTest, KeysAreUniqueNonEmptyAndMustExist)
{
    addProjects();
    EXPECT_CONTROL_ERROR(
        m_tree->addNode(QStringLiteral("15 PDM"), QStringLiteral("again"), QStringLiteral("PDM")),
        error::KeyNotUnique);
    EXPECT_CONTROL_ERROR(
        m_tree->addNode(QStringLiteral("16 PDM"), QStringLiteral("x"), QStringLiteral("NONE")),
        error::ElementNotFound);
    EXPECT_CONTROL_ERROR(m_tree->addNode(QString(), QStringLiteral("x")), error::InvalidKey);
    // Keys are compared with regard to case, so "15 pdm" does not find "15 PDM".
    EXPECT_CONTROL_ERROR(m_tree->text(QStringLiteral("15 pdm")), error::ElementNotFound);
    EXPECT_CONTROL_ERROR(m_tree->selectNode(QStringLiteral("99 PDM")), error::ElementNotFound);
    EXPECT_CONTROL_ERROR(m_tree->removeNode(QStringLiteral("99 PDM")), error::ElementNotFound);
    // The refused calls must leave the tree as it was: still four nodes, and the text not replaced
    // by "again".
    EXPECT_EQ(m_tree->count(), 4);
    EXPECT_EQ(m_tree->text(QStringLiteral("15 PDM")), QStringLiteral("Std[物料]"));
}

// nodeClicked stands for the user's action, so a handler connected to it does not run when code
// moves the selection.
TEST_F(TreeViewTest, SelectingByCodeFiresNoClick)
{
    addProjects();
    m_tree->selectNode(QStringLiteral("3 PDM"));
    EXPECT_EQ(m_tree->selectedKey(), QStringLiteral("3 PDM"));
    EXPECT_TRUE(m_clicked.isEmpty());
}

TEST_F(TreeViewTest, UserClicksAndKeyboardMovesFireWithTheNodeKey)
{
    addProjects();
    QWidget *viewport = m_tree->editor()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(QStringLiteral("15 PDM")));
    EXPECT_EQ(m_tree->selectedKey(), QStringLiteral("15 PDM"));
    // Moving by keyboard counts as a click: "3 PDM", the next child down, is expected in m_clicked
    // though the mouse never touched it.
    QTest::keyClick(m_tree->editor(), Qt::Key_Down);
    EXPECT_EQ(m_tree->selectedKey(), QStringLiteral("3 PDM"));
    // A double click as the platform delivers it: a click, then a second press that is a double
    // click, and its release.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(QStringLiteral("7 PDM")));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centreOf(QStringLiteral("7 PDM")));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(QStringLiteral("7 PDM")));
    // The double click adds "7 PDM" once to each list: the first click is reported as a click, and
    // the second press only as a double click.
    EXPECT_EQ(m_clicked, (QStringList{"15 PDM", "3 PDM", "7 PDM"}));
    EXPECT_EQ(m_doubleClicked, QStringList{"7 PDM"});
}

// The root has a plain image 1 and an expanded image 4 but no selected one, so even while selected
// it shows 4 when open and 1 when closed. "15 PDM" has a plain image 3 and a selected image 2, and
// shows 2 only while it is selected.
TEST_F(TreeViewTest, ShowsSelectedThenExpandedThenPlainImage)
{
    addProjects();
    m_tree->setImage(QStringLiteral("PDM"), 1);
    m_tree->setExpandedImage(QStringLiteral("PDM"), 4);
    m_tree->setImage(QStringLiteral("15 PDM"), 3);
    m_tree->setSelectedImage(QStringLiteral("15 PDM"), 2);

    struct ImageCase
    {
        const char *selected;
        bool rootExpanded;
        int rootImage;
        int projectImage;
    };
    for (const ImageCase &row :
         {ImageCase{"PDM", true, 4, 3}, ImageCase{"PDM", false, 1, 3}, ImageCase{"15 PDM", true, 4, 2}}) {
        SCOPED_TRACE(row.selected);
        m_tree->setExpanded(QStringLiteral("PDM"), row.rootExpanded);
        m_tree->selectNode(QString::fromLatin1(row.selected));
        EXPECT_EQ(m_tree->shownImage(QStringLiteral("PDM")), row.rootImage);
        EXPECT_EQ(m_tree->shownImage(QStringLiteral("15 PDM")), row.projectImage);
        const QTreeWidgetItem *project = m_tree->editor()->topLevelItem(0)->child(0);
        // Copies of one QIcon share its cache key, so equal keys show that the item really carries
        // the list's icon, beyond the number that shownImage() reports.
        EXPECT_EQ(project->icon(0).cacheKey(), m_images->image(row.projectImage).cacheKey());
    }
    // What is shown does not alter what was set. A 0 means that no image of that kind was set.
    EXPECT_EQ(m_tree->image(QStringLiteral("PDM")), 1);
    EXPECT_EQ(m_tree->selectedImage(QStringLiteral("PDM")), 0);
    EXPECT_EQ(m_tree->expandedImage(QStringLiteral("PDM")), 4);
}

TEST_F(TreeViewTest, ImagesMustExistInTheImageList)
{
    addProjects();
    m_images->add(stockIcon(StockIcon::Copy), QStringLiteral("copy"));
    m_tree->setImage(QStringLiteral("3 PDM"), QStringLiteral("copy"));
    // The fixture put four images in the list, so "copy" is number 5, and 6 is just past the end.
    EXPECT_EQ(m_tree->image(QStringLiteral("3 PDM")), 5);
    EXPECT_CONTROL_ERROR(m_tree->setImage(QStringLiteral("3 PDM"), 6), error::IndexOutOfBounds);
    EXPECT_CONTROL_ERROR(m_tree->setSelectedImage(QStringLiteral("3 PDM"), QStringLiteral("paste")),
                         error::ElementNotFound);
    // Without a list a number such as 1 cannot be used, but 0, which takes the image away, is
    // still accepted.
    m_tree->setImageList(nullptr);
    EXPECT_CONTROL_ERROR(m_tree->setExpandedImage(QStringLiteral("3 PDM"), 1),
                         error::ImageListNotInitialized);
    m_tree->setImage(QStringLiteral("3 PDM"), 0);
    EXPECT_EQ(m_tree->image(QStringLiteral("3 PDM")), 0);
}

TEST_F(TreeViewTest, CheckedIsAMarkWithoutACheckBox)
{
    addProjects();
    EXPECT_FALSE(m_tree->checked(QStringLiteral("PDM")));
    m_tree->setChecked(QStringLiteral("PDM"), true);
    EXPECT_TRUE(m_tree->checked(QStringLiteral("PDM")));
    const QTreeWidgetItem *root = m_tree->editor()->topLevelItem(0);
    // Qt draws a check box for an item that has data for this role, so the mark has to be kept
    // elsewhere.
    EXPECT_FALSE(root->data(0, Qt::CheckStateRole).isValid());
}

TEST_F(TreeViewTest, RemovingANodeRemovesItsDescendants)
{
    addProjects();
    m_tree->addNode(QStringLiteral("child"), QStringLiteral("c"), QStringLiteral("3 PDM"));
    m_tree->selectNode(QStringLiteral("child"));
    // Takes "child" along, which is also the selected node. Of five nodes three are left, and "15
    // PDM" and "7 PDM" become neighbours.
    m_tree->removeNode(QStringLiteral("3 PDM"));
    EXPECT_FALSE(m_tree->contains(QStringLiteral("child")));
    EXPECT_FALSE(m_tree->contains(QStringLiteral("3 PDM")));
    EXPECT_EQ(m_tree->nextSiblingKey(QStringLiteral("15 PDM")), QStringLiteral("7 PDM"));
    EXPECT_EQ(m_tree->count(), 3);
    // A removed key is free again, but its node is added as the last one and does not get its old
    // place back.
    m_tree->addNode(QStringLiteral("3 PDM"), QStringLiteral("again"), QStringLiteral("PDM"));
    EXPECT_EQ(m_tree->nodes().last(), (TreeNodeInfo{"3 PDM", "again", "PDM"}));
    m_tree->clear();
    EXPECT_EQ(m_tree->count(), 0);
    EXPECT_EQ(m_tree->selectedKey(), QString());
}

TEST_F(TreeViewTest, RenamingKeepsKeyAndPlace)
{
    addProjects();
    m_tree->setText(QStringLiteral("3 PDM"), QStringLiteral("Bom2[工序]"));
    // Index 2 is the third node added, and child(1) below is the same node as the second child of
    // the root.
    EXPECT_EQ(m_tree->nodes().at(2), (TreeNodeInfo{"3 PDM", "Bom2[工序]", "PDM"}));
    EXPECT_EQ(m_tree->editor()->topLevelItem(0)->child(1)->text(0), QStringLiteral("Bom2[工序]"));
}

TEST_F(TreeViewTest, TextsShowWholeAndScrollSidewaysWhenWiderThanTheTree)
{
    struct WidthCase
    {
        const char *name;
        QString text;
        bool scrolls;
    };
    const QString longText = QStringLiteral("物料导入-标准模板-含自定义字段与默认值的完整方案[物料]");
    addProjects();
    // Gives the node an icon, so that the width check below has to allow for icon and text
    // together.
    m_tree->setImage(QStringLiteral("15 PDM"), 3);
    // The rows rename the same node in turn, so the last one also shows that the scroll range goes
    // away again once the long text is gone.
    for (const WidthCase &row :
         {WidthCase{"short", QStringLiteral("Std[物料]"), false}, WidthCase{"long", longText, true},
          WidthCase{"shortAgain", QStringLiteral("Bom"), false}}) {
        SCOPED_TRACE(row.name);
        m_tree->setText(QStringLiteral("15 PDM"), row.text);
        // The view does its layout later, through events. Without this, the rectangle and the
        // scroll range could still be those of the text before.
        QCoreApplication::processEvents();
        QTreeWidget *view = m_tree->editor();
        EXPECT_EQ(view->textElideMode(), Qt::ElideNone);
        const int textWidth = view->fontMetrics().horizontalAdvance(row.text) + view->iconSize().width();
        EXPECT_GE(m_tree->nodeRect(QStringLiteral("15 PDM")).width(), textWidth);
        // A maximum above 0 means that there is something to scroll to, which the long text brings
        // about in a tree 200 pixels wide.
        EXPECT_EQ(view->horizontalScrollBar()->maximum() > 0, row.scrolls);
    }
}

TEST_F(TreeViewTest, ANodesToolTipIsItsFullText)
{
    addProjects();
    const QString longText = QStringLiteral("物料导入-标准模板-含自定义字段与默认值的完整方案[物料]");
    m_tree->addNode(QStringLiteral("9 PDM"), longText, QStringLiteral("PDM"));
    // The new node follows the three children of addProjects(), hence index 3. The pointer is used
    // again after setText(), which changes the item in place.
    const QTreeWidgetItem *added = m_tree->editor()->topLevelItem(0)->child(3);
    EXPECT_EQ(added->data(0, Qt::ToolTipRole).toString(), longText);
    m_tree->setText(QStringLiteral("9 PDM"), QStringLiteral("Bom2[工序]"));
    // The tool tip has to follow a rename, or it would go on showing the old text.
    EXPECT_EQ(added->data(0, Qt::ToolTipRole).toString(), QStringLiteral("Bom2[工序]"));
}

// With two images 1 and 2 are valid, while 0 and 3 lie just outside. Keys are compared with regard
// to case, so "SAVE" does not find "save". The refused second "save" is not added, which leaves
// the count at 2, and the first image, added without a key, cannot be found by one.
TEST(ImageList, NumbersImagesFromOneAndFindsThemByKey)
{
    QWidget window;
    ImageList images(QStringLiteral("ilsMain"), &window);
    EXPECT_EQ(images.add(stockIcon(StockIcon::New)), 1);
    EXPECT_EQ(images.add(stockIcon(StockIcon::Save), QStringLiteral("save")), 2);
    EXPECT_EQ(images.indexOf(QStringLiteral("save")), 2);
    EXPECT_CONTROL_ERROR(images.add(stockIcon(StockIcon::Copy), QStringLiteral("save")), error::KeyNotUnique);
    EXPECT_CONTROL_ERROR(images.image(0), error::IndexOutOfBounds);
    EXPECT_CONTROL_ERROR(images.image(3), error::IndexOutOfBounds);
    EXPECT_CONTROL_ERROR(images.image(QStringLiteral("SAVE")), error::ElementNotFound);
    EXPECT_CONTROL_ERROR(images.indexOf(QString()), error::ElementNotFound);
    EXPECT_EQ(images.count(), 2);
    EXPECT_EQ(images.key(1), QString());
}

TEST(StockIcons, EveryIconIsASixteenPixelDrawingOfItsOwn)
{
    const QList<StockIcon> all = {StockIcon::New,
                                  StockIcon::Save,
                                  StockIcon::Delete,
                                  StockIcon::Modify,
                                  StockIcon::Copy,
                                  StockIcon::Sync,
                                  StockIcon::Return,
                                  StockIcon::Close,
                                  StockIcon::Open,
                                  StockIcon::FolderClosed,
                                  StockIcon::FolderOpen,
                                  StockIcon::Document,
                                  StockIcon::DocumentSelected};
    // Holds the pictures seen so far, so that each icon is compared with all those before it.
    QList<QImage> drawn;
    for (StockIcon icon : all) {
        SCOPED_TRACE(static_cast<int>(icon));
        // stockIcon() only has to give some icon; the size and pixel checks below are made on
        // drawnStockIcon().
        EXPECT_FALSE(stockIcon(icon).isNull());
        const QImage image = drawnStockIcon(icon).pixmap(16, 16).toImage();
        EXPECT_EQ(image.size(), QSize(16, 16));
        // Counts the pixels that are not fully transparent. More than 20 of the 256 must be, so an
        // empty or nearly empty picture fails.
        int painted = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        EXPECT_GT(painted, 20);
        // QImage compares by content, so two icons with the same drawing are caught even though
        // they are separate objects.
        EXPECT_FALSE(drawn.contains(image));
        drawn.append(image);
    }
}

} // namespace
