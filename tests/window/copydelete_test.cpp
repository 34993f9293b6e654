/*
 * Drives the Copy and Delete commands of the project window through the scripted boxes of
 * EditingTest. A test selects a tree node, queues the answers and names, and only then clicks the
 * command, since the boxes take from the queues while the command runs. Afterwards it compares the
 * window, its tree and the recorded messages, and in several cases reads the store through a
 * separate CProject. The tests start from three stored projects with the ids 1, 2 and 3.
 */
#include "automation/recordset.h"
#include "editingfixture.h"
#include "model/CProject.h"

using namespace automation;
namespace box = suite::messagebox;

namespace {

using CopyDeleteTest = EditingTest;

TEST_F(CopyDeleteTest, ACopyIsStoredUnderTheNameGivenListedAndShown)
{
    runModal([&] {
        clickNode(2);
        names = {QStringLiteral("BOM导入-电机产品_01")};
        click("Copy");
        // The prompt's fourth argument is the proposal, so this checks the suffix _01 which the
        // window added and not the name the script gave back.
        EXPECT_EQ(proposedNames, QStringList{QStringLiteral("BOM导入-电机产品_01")});
        const qint32 copyId = idOf(QStringLiteral("BOM导入-电机产品_01"));
        // The stored projects end at id 3, so a larger id means a new record. idOf answers 0 for a
        // name that is not in the tree, which fails here too.
        ASSERT_GT(copyId, 3);
        // A tree key is the id followed by " PDM", and the node text carries the source in
        // brackets behind the name.
        EXPECT_EQ(window->tvwProjectName->text(QStringLiteral("%1 PDM").arg(copyId)),
                  QStringLiteral("BOM导入-电机产品_01[BOM]"));
        EXPECT_EQ(window->CurrentID(), QString::number(copyId));
        EXPECT_EQ(window->txtName->text(), QStringLiteral("BOM导入-电机产品_01"));
        EXPECT_EQ(window->cboSource->text(), QStringLiteral("BOM"));
        EXPECT_EQ(state(), QStringLiteral("OK"));

        // The copy of a copy proposes one more suffix.
        names = {QString()};
        // The empty name ends this second copy at its prompt, so just the proposal is of interest.
        click("Copy");
        EXPECT_EQ(proposedNames.last(), QStringLiteral("BOM导入-电机产品_01_01"));
    });
}

TEST_F(CopyDeleteTest, RefusedNamesAreOfferedAgainAndTheTenthEndsTheCopyWithAWord)
{
    runModal([&] {
        // Project 1 is the one copied, but the ten queued names repeat the name of project 2, so
        // each try collides with a stored project.
        clickNode(1);
        for (int i = 0; i < 10; ++i)
            names.append(QStringLiteral("BOM导入-电机产品"));
        const int projectsBefore = window->tvwProjectName->count();
        click("Copy");
        EXPECT_EQ(proposedNames.size(), 10);
        // Index 0 holds the proposal with the suffix. From the second prompt on, the refused name
        // itself is offered, so the user can correct it.
        EXPECT_EQ(proposedNames.at(1), QStringLiteral("BOM导入-电机产品"));
        // Ten refusals and one closing message make 11. Index 9 is therefore the tenth refusal and
        // index 10 the notice that the copy was given up.
        ASSERT_EQ(messages.size(), 11);
        EXPECT_EQ(messages.at(9), QStringLiteral("已存在相同的方案名称，请修改方案名称!"));
        EXPECT_EQ(messages.at(10), QStringLiteral("方案名称多次不符合要求，未复制方案！"));
        EXPECT_EQ(window->tvwProjectName->count(), projectsBefore);
        EXPECT_EQ(window->CurrentID(), QStringLiteral("1"));
    });
}

// Answering No to the save question drops the edits first, and the copy is then made from the
// stored project.
TEST_F(CopyDeleteTest, CopyAfterNoCopiesTheStoredProjectNotTheDeclinedEdits)
{
    runModal([&] {
        clickNode(1);
        click("Modify");
        window->txtDesc->setText(QStringLiteral("不要的修改"));
        window->txtTemplate->setText(workbook("columns.xls"));
        answers = {box::No};
        names = {QStringLiteral("副本")};
        click("Copy");
        const qint32 copyId = idOf(QStringLiteral("副本"));
        ASSERT_GT(copyId, 0);
        // A fresh object reads the copy from the store, so the check does not depend on what the
        // window still holds.
        auto copy = R2OZAVurevuv::CProject::create();
        ASSERT_TRUE(copy->LoadProject(copyId));
        EXPECT_TRUE(copy->TemplatePath().endsWith(QStringLiteral("物料清单.xls")));
        // The No also gave back the lock that Modify had taken.
        EXPECT_EQ(window->m_ITaskID, 0);

        click("New");
        answers = {box::No};
        // The root key has no id in front. Leaving the new project with No and landing on the root
        // leaves no project to copy, so no name is asked for.
        window->tvwProjectName->nodeClicked(QStringLiteral("PDM"));
        proposedNames.clear();
        click("Copy");
        EXPECT_TRUE(proposedNames.isEmpty());
    });
}

TEST_F(CopyDeleteTest, CopyAfterNoStopsWhenTheProjectWasDeletedMeanwhile)
{
    runModal([&] {
        clickNode(1);
        click("Modify");
        window->txtDesc->setText(QStringLiteral("不要的修改"));
        // The delete goes past the window, which stays in its edit state and still lists the node
        // of project 1.
        ASSERT_TRUE(R2OZAVurevuv::CProject::create()->DeleteProject(1));
        // Counted after the delete, so the number still includes the stale node. The same number
        // at the end means the failed copy added no node.
        const int nodesBefore = window->tvwProjectName->count();
        messages.clear();
        answers = {box::No};
        names = {QStringLiteral("副本")};
        click("Copy");
        // The order matters: the save question comes first, the reload after No then fails, and
        // the copy stops before the name prompt.
        EXPECT_EQ(messages, (QStringList{QStringLiteral("编辑的数据未保存，是否保存？"),
                                         QStringLiteral("读取方案数据出错，方案可能已被删除！")}));
        EXPECT_TRUE(proposedNames.isEmpty());
        EXPECT_EQ(window->tvwProjectName->count(), nodesBefore);
        const auto list = R2OZAVurevuv::CProject::create()->GetProjectList(0).objectAs<Recordset>();
        ASSERT_NE(list, nullptr);
        // Three projects less the deleted one leave two, so no copy was stored.
        EXPECT_EQ(list->recordCount(), 2);
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_EQ(window->m_ITaskID, 0);
        EXPECT_EQ(window->CurrentID(), QStringLiteral("PDM"));
    });
}

// Deleting 2 moves on to 3. Deleting 3, the last, falls back to 1. Declining keeps 1, and deleting
// it leaves just the root.
TEST_F(CopyDeleteTest, DeleteShowsTheNextThenThePreviousThenNothing)
{
    runModal([&] {
        clickNode(2);
        answers = {box::Yes};
        click("Delete");
        EXPECT_EQ(window->CurrentID(), QStringLiteral("3"));
        EXPECT_EQ(window->txtName->text(), QStringLiteral("工艺路线导入-机加件"));
        EXPECT_FALSE(window->tvwProjectName->contains(QStringLiteral("2 PDM")));
        answers = {box::Yes};
        click("Delete");
        EXPECT_EQ(window->CurrentID(), QStringLiteral("1"));
        answers = {box::No};
        click("Delete");
        EXPECT_EQ(window->CurrentID(), QStringLiteral("1"));
        answers = {box::Yes};
        click("Delete");
        EXPECT_EQ(window->NodeKey(), QStringLiteral("PDM"));
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_TRUE(window->txtName->text().isEmpty());
        EXPECT_EQ(window->tvwProjectName->count(), 1);
    });
}

// Whatever answers are queued after the confirmation, none is asked for: the deleted project
// is never offered for saving.
TEST_F(CopyDeleteTest, DeletingTheOnlyProjectWhileModifyingEndsEmptyWithTheRootSelected)
{
    // The second entry of a queue would answer a save question if one came up. With the first
    // queue, the fixture would answer OK instead.
    const QList<QList<qint32>> answerQueues = {
        {box::Yes}, {box::Yes, box::Yes}, {box::Yes, box::No}, {box::Yes, box::Cancel}};
    // Loaded before the three projects are deleted, because its content is what each round clones
    // and stores again.
    auto original = R2OZAVurevuv::CProject::create();
    ASSERT_TRUE(original->LoadProject(1));
    for (qint32 id : {1, 2, 3})
        ASSERT_TRUE(R2OZAVurevuv::CProject::create()->DeleteProject(id));
    for (const QList<qint32> &queue : answerQueues) {
        SCOPED_TRACE(queue.size() > 1 ? queue.at(1) : 0);
        const auto only = original->Clone();
        // The id is cleared so that the save stores a new project and returns its id instead of
        // addressing the deleted one.
        only->setFInterID(0);
        only->setProjectName(QStringLiteral("唯一的方案%1").arg(queue.size() > 1 ? queue.at(1) : 0));
        const qint32 onlyId = only->SaveProject();
        ASSERT_GT(onlyId, 0);
        // Created after the save, so each round starts with a new window in which the project just
        // stored can be clicked.
        window = std::make_shared<R2OZAVurevuv::frmPDMProject>();
        runModal([&] {
            clickNode(onlyId);
            click("Modify");
            ASSERT_EQ(state(), QStringLiteral("MODIFY"));
            window->txtDesc->setText(QStringLiteral("删除前的修改"));
            messages.clear();
            answers = queue;
            click("Delete");
            // Comparing the whole list proves that the confirmation was the single box shown,
            // although txtDesc had unsaved text.
            EXPECT_EQ(messages, QStringList{QStringLiteral("是否删除此方案！")});
            EXPECT_EQ(state(), QStringLiteral("OK"));
            EXPECT_EQ(window->m_ITaskID, 0);
            EXPECT_EQ(window->NodeKey(), QStringLiteral("PDM"));
            EXPECT_EQ(window->CurrentID(), QStringLiteral("PDM"));
            EXPECT_EQ(window->tvwProjectName->selectedKey(), QStringLiteral("PDM"));
            EXPECT_EQ(window->tvwProjectName->count(), 1);
            EXPECT_TRUE(window->txtName->text().isEmpty());
            EXPECT_TRUE(window->txtDesc->text().isEmpty());
        });
        const auto list = R2OZAVurevuv::CProject::create()->GetProjectList(0).objectAs<Recordset>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->recordCount(), 0);
    }
}

// In the ADD state Delete asks about the unsaved data. Cancel keeps the typed name and the state,
// while No abandons the new project.
TEST_F(CopyDeleteTest, DeleteWhileAddingAbandonsTheNewProjectAndSelectsTheRoot)
{
    runModal([&] {
        clickNode(1);
        click("New");
        window->txtName->setText(QStringLiteral("半成品"));
        answers = {box::Cancel};
        click("Delete");
        EXPECT_EQ(state(), QStringLiteral("ADD"));
        EXPECT_EQ(window->txtName->text(), QStringLiteral("半成品"));
        answers = {box::No};
        click("Delete");
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_EQ(window->NodeKey(), QStringLiteral("PDM"));
        EXPECT_EQ(window->CurrentID(), QStringLiteral("PDM"));
        EXPECT_TRUE(window->txtName->text().isEmpty());
        // Project 1 was selected before New and must survive, since Delete applied to the unsaved
        // project.
        EXPECT_TRUE(window->tvwProjectName->contains(QStringLiteral("1 PDM")));
    });
}

TEST_F(CopyDeleteTest, DeleteReleasesTheLockOfTheDeletedProject)
{
    runModal([&] {
        clickNode(3);
        click("Modify");
        // A positive m_ITaskID shows that the lock is held; without it the zero expected below
        // would prove nothing.
        ASSERT_GT(window->m_ITaskID, 0);
        answers = {box::Yes};
        click("Delete");
        EXPECT_EQ(window->m_ITaskID, 0);
        EXPECT_EQ(state(), QStringLiteral("OK"));
    });
}

// No name is queued, so the prompt returns an empty string, which counts as cancelling.
TEST_F(CopyDeleteTest, CancellingTheNamePromptShowsTheProjectAgainAndStoresNothing)
{
    runModal([&] {
        clickNode(2);
        // The text is set without Modify, so the state stays OK and no save question comes up. Its
        // replacement below shows that the stored project was displayed again.
        window->txtDesc->setText(QStringLiteral("只在窗口里"));
        const int nodesBefore = window->tvwProjectName->count();
        click("Copy");
        EXPECT_EQ(proposedNames.size(), 1);
        EXPECT_EQ(window->tvwProjectName->count(), nodesBefore);
        EXPECT_EQ(window->CurrentID(), QStringLiteral("2"));
        EXPECT_EQ(window->txtDesc->text(), QStringLiteral("电机类成品 BOM，父项与子项在同一工作表"));
        EXPECT_TRUE(messages.isEmpty());
    });
}

} // namespace
