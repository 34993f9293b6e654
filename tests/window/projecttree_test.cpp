/*
 * Checks how the project tree is filled from the server's list and what a click on its nodes does.
 * The server is faked: a test sets the list, the stored project or an error first, then opens the
 * window, which reads the list as it loads. The root's check mark records that the list was read,
 * and while it is off a click on the root asks the server again. Counting the list calls shows
 * when that happened.
 */
#include "automation/dictionary.h"
#include "windowfixture.h"

using namespace automation;
using controls::TreeNodeInfo;
using R2OZAVurevuv::frmPDMProject;

namespace {

using ProjectTreeTest = WindowTest;

// Nodes come as key, text and parent key. The ids 1, 2 and 5 show that the keys follow the project
// ids and not the position in the list.
TEST_F(ProjectTreeTest, AfterLoadTheRootHoldsOneNodePerProjectInListOrder)
{
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        EXPECT_EQ(
            window.tvwProjectName->nodes(),
            QList<TreeNodeInfo>(
                {{QStringLiteral("PDM"), QStringLiteral("PDM导入方案"), QString()},
                 {QStringLiteral("1 PDM"), QStringLiteral("物料导入[物料]"), QStringLiteral("PDM")},
                 {QStringLiteral("2 PDM"), QStringLiteral("BOM导入[BOM]"), QStringLiteral("PDM")},
                 {QStringLiteral("5 PDM"), QStringLiteral("工艺导入[工艺路线]"), QStringLiteral("PDM")}}));
        // The mark on the root means the list has been read and need not be asked for again.
        EXPECT_TRUE(window.tvwProjectName->checked(QStringLiteral("PDM")));
        EXPECT_TRUE(window.tvwProjectName->expanded(QStringLiteral("PDM")));
        EXPECT_EQ(window.tvwProjectName->image(QStringLiteral("PDM")), 1);
        EXPECT_EQ(window.tvwProjectName->expandedImage(QStringLiteral("PDM")), 4);
        EXPECT_EQ(window.tvwProjectName->image(QStringLiteral("2 PDM")), 3);
        EXPECT_EQ(window.tvwProjectName->selectedImage(QStringLiteral("2 PDM")), 2);
        EXPECT_EQ(window.NodeKey(), QStringLiteral("PDM"));
        // With the root selected, the current id is the root's key instead of a number.
        EXPECT_EQ(window.CurrentID(), QStringLiteral("PDM"));
        EXPECT_EQ(window.EditState(), QStringLiteral("OK"));
    });
    // Loading the window asks for the list exactly once.
    EXPECT_EQ(server.calledMembers().count(projectserver::project::GetProjectList), 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ProjectTreeTest, TypesWithoutANameShowTheBareName)
{
    // Types 3 and 4 have a caption that goes in brackets after the name. Type 7 has none, so its
    // node shows the name without brackets.
    projects = {{3, QStringLiteral("工序方案"), 3},
                {4, QStringLiteral("中心方案"), 4},
                {7, QStringLiteral("其他"), 7}};
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        EXPECT_EQ(window.tvwProjectName->text(QStringLiteral("3 PDM")), QStringLiteral("工序方案[工序]"));
        EXPECT_EQ(window.tvwProjectName->text(QStringLiteral("4 PDM")), QStringLiteral("中心方案[工作中心]"));
        EXPECT_EQ(window.tvwProjectName->text(QStringLiteral("7 PDM")), QStringLiteral("其他"));
    });
}

// An empty answer does not count as read, so a project added later can still appear without
// opening the window again.
TEST_F(ProjectTreeTest, AnEmptyListLeavesTheMarkOffSoTheRootAsksAgain)
{
    projects.clear();
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        EXPECT_FALSE(window.tvwProjectName->checked(QStringLiteral("PDM")));
        window.tvwProjectName->nodeClicked(QStringLiteral("PDM"));
        projects = {{9, QStringLiteral("新方案"), 0}};
        window.tvwProjectName->nodeClicked(QStringLiteral("PDM"));
        window.tvwProjectName->nodeClicked(QStringLiteral("PDM"));
        EXPECT_TRUE(window.tvwProjectName->contains(QStringLiteral("9 PDM")));
    });
    // Four chances to ask, three calls: the load and the first click get an empty list, the second
    // click gets project 9 and sets the mark, and the third click finds the mark and does not ask.
    EXPECT_EQ(server.calledMembers().count(projectserver::project::GetProjectList), 3);
}

TEST_F(ProjectTreeTest, ADuplicateIdStopsTheFillingWithAMessage)
{
    // The second entry repeats id 1 and so would need the key "1 PDM" again. The third is valid
    // but comes after the fault.
    projects = {{1, QStringLiteral("甲"), 0}, {1, QStringLiteral("乙"), 1}, {2, QStringLiteral("丙"), 0}};
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        // The root and the first project. Nodes added before the duplicate stay, and project 2 is
        // not reached.
        EXPECT_EQ(window.tvwProjectName->count(), 2);
        EXPECT_EQ(window.tvwProjectName->text(QStringLiteral("1 PDM")), QStringLiteral("甲[物料]"));
        EXPECT_FALSE(window.tvwProjectName->contains(QStringLiteral("2 PDM")));
    });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, QStringLiteral("显示数据出错！"));
    EXPECT_EQ(messages.first().buttons, suite::messagebox::Critical);
    EXPECT_EQ(messages.first().title, QStringLiteral("Tessaly提示"));
}

TEST_F(ProjectTreeTest, AServerThatAnswersNothingLeavesTheRootAlone)
{
    // The list call fails with an error here, unlike the empty list above, which gives no message.
    server.fail(projectserver::project::GetProjectList, -2147467259, QStringLiteral("connection refused"));
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        // Just the root is left, and its mark stays off as it does for an empty list.
        EXPECT_EQ(window.tvwProjectName->count(), 1);
        EXPECT_FALSE(window.tvwProjectName->checked(QStringLiteral("PDM")));
    });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, QStringLiteral("查询错误，请与系统管理员联系！"));
    EXPECT_EQ(messages.first().buttons, suite::messagebox::Critical);
}

TEST_F(ProjectTreeTest, ClickingAProjectShowsItAndTheRootShowsNone)
{
    // The package the server answers for a loaded project. Its field map is an empty vector, so
    // the project has no rows to show.
    const auto stored = Dictionary::create();
    stored->setValue(projectserver::package::FInterID, 2);
    stored->setValue(projectserver::package::ProjectName, QStringLiteral("BOM导入"));
    stored->setValue(projectserver::package::Description, QStringLiteral("电机 BOM"));
    stored->setValue(projectserver::package::ProjectType, 1);
    stored->setValue(projectserver::package::FieldMap, Vector::create());
    server.answer(projectserver::project::LoadProject, Variant(stored));
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        window.tvwProjectName->nodeClicked(QStringLiteral("2 PDM"));
        EXPECT_EQ(window.CurrentID(), QStringLiteral("2"));
        EXPECT_EQ(window.tvwProjectName->selectedKey(), QStringLiteral("2 PDM"));
        EXPECT_EQ(window.txtName->text(), QStringLiteral("BOM导入"));
        EXPECT_EQ(window.txtDesc->text(), QStringLiteral("电机 BOM"));
        // The list index equals the stored project type, here 1, and the caption of the second tab
        // follows the type too.
        EXPECT_EQ(window.cboType->listIndex(), 1);
        EXPECT_EQ(window.tabProject->tabCaption(1), QStringLiteral("BOM字段映射"));
        // Showing a project does not open it for editing, so the name box is disabled.
        EXPECT_FALSE(window.txtName->enabled());

        // Going back to the root empties the name and puts the type back to its first entry, so
        // nothing of project 2 stays on show.
        window.tvwProjectName->nodeClicked(QStringLiteral("PDM"));
        EXPECT_EQ(window.CurrentID(), QStringLiteral("PDM"));
        EXPECT_EQ(window.txtName->text(), QString());
        EXPECT_EQ(window.cboType->listIndex(), 0);
    });
    // The one call is from the load. The click on the root found its mark set and did not read the
    // list again.
    EXPECT_EQ(server.calledMembers().count(projectserver::project::GetProjectList), 1);
}

} // namespace
