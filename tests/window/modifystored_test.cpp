/*
 * Checks that pressing Modify starts from what is stored at that moment and not from what the
 * window read earlier. A second window on the same database changes, deletes or copies projects
 * while the first keeps showing old data, and the first window then presses Modify. The tests
 * compare the texts on show, the edit state, the messages and the stored project. They also cover
 * Modify pressed twice, the tab page kept, and a project that the server lists but cannot give.
 */
#include "editingfixture.h"
#include "model/CProject.h"

#include <QTimer>

using namespace automation;
namespace box = suite::messagebox;

namespace {

const QString ChangedMeanwhile =
    QStringLiteral("此方案在显示之后已被其他用户修改，现在显示的是保存的最新内容。");
// Grid column of the row's update flag, which the cell holds as the text "1" or "0".
constexpr qint32 UpdateColumn = 5;

// Two windows on the one embedded database: the window under test (B) and another one (A) that
// a second user might have open.
class ModifyStoredTest : public EditingTest
{
protected:
    // Opens window A while B is open, runs `whileOpen` in it, then closes it.
    static void inOtherWindow(const std::function<void(R2OZAVurevuv::frmPDMProject &)> &whileOpen)
    {
        auto other = std::make_shared<R2OZAVurevuv::frmPDMProject>();
        // ShowModal blocks until the window closes, so the work is queued first and runs inside
        // the modal loop.
        QTimer::singleShot(0, other.get(), [&] {
            whileOpen(*other);
            // A failed ASSERT in `whileOpen` returns from that lambda alone and may leave the
            // window modifying. Setting the state to OK ends any such edit before the close.
            WindowProbe::setEditState(*other, QStringLiteral("OK"));
            other->close();
        });
        other->ShowModal();
    }

    static void clickOn(R2OZAVurevuv::frmPDMProject &on, const char *tool)
    {
        Q_EMIT on.mnuMain->toolClicked(QString::fromLatin1(tool));
    }

    static void clickNodeOn(R2OZAVurevuv::frmPDMProject &on, qint32 interId)
    {
        // Project nodes are keyed by id, so project 1 is "1 PDM"; the root's key is plain "PDM".
        Q_EMIT on.tvwProjectName->nodeClicked(QStringLiteral("%1 PDM").arg(interId));
    }

    static std::shared_ptr<R2OZAVurevuv::CProject> stored(qint32 interId)
    {
        // A fresh object loaded by id shows what was saved, independent of what either window
        // holds in memory. The check is an EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        auto project = R2OZAVurevuv::CProject::create();
        EXPECT_TRUE(project->LoadProject(interId));
        return project;
    }
};

struct ChangeCase
{
    const char *name;
    // What the other user changes in window A, modifying; nullptr for nothing.
    std::function<void(R2OZAVurevuv::frmPDMProject &)> change;
    // What window B shows of it once modifying, and what is stored after B's save.
    std::function<QString(R2OZAVurevuv::frmPDMProject &)> shown;
    // Takes the loaded project and answers its value in the same text form as `shown`, so that
    // both can be compared with one string.
    std::function<QString(R2OZAVurevuv::CProject &)> kept;
};

// B shows the item project; A modifies and saves it; B modifies and saves without touching
// anything. B's save must keep A's change. The rows run in order on the one database.
TEST_F(ModifyStoredTest, ModifyStartsFromTheStoredProjectAndSaysWhenItChanged)
{
    const auto description = [](R2OZAVurevuv::frmPDMProject &w) { return w.txtDesc->text(); };
    const auto updateFlag = [](R2OZAVurevuv::frmPDMProject &w) { return w.vsMap->cellText(UpdateColumn, 1); };
    const ChangeCase cases[] = {
        {"the description",
         [](R2OZAVurevuv::frmPDMProject &a) { a.txtDesc->setText(QStringLiteral("A改过的说明")); },
         description, [](R2OZAVurevuv::CProject &p) { return p.Description(); }},
        {"the name",
         [](R2OZAVurevuv::frmPDMProject &a) { a.txtName->setText(QStringLiteral("A改过的名称")); },
         [](R2OZAVurevuv::frmPDMProject &w) { return w.txtName->text(); },
         [](R2OZAVurevuv::CProject &p) { return p.ProjectName(); }},
        {"a row's update flag in the grid",
         [](R2OZAVurevuv::frmPDMProject &a) {
             // Flipping the flag, instead of setting a fixed value, makes the result differ from
             // the stored one whichever it was.
             const QString flag = a.vsMap->cellText(UpdateColumn, 1);
             a.vsMap->setCellText(UpdateColumn, 1, flag == u"1" ? QStringLiteral("0") : QStringLiteral("1"));
         },
         updateFlag,
         [](R2OZAVurevuv::CProject &p) {
             // Item 1 is the first row, the same one as grid row 1. The stored flag is turned into
             // "1" or "0" to match the text of the cell.
             const auto rows = p.FieldMap()->package();
             const Variant flag = rows->item(1).objectAs<Dictionary>()->value(projectserver::row::FIsUpdate);
             return CLng(flag) != 0 ? QStringLiteral("1") : QStringLiteral("0");
         }},
        {"nothing", nullptr, description, [](R2OZAVurevuv::CProject &p) { return p.Description(); }},
    };
    runModal([&] {
        for (const ChangeCase &c : cases) {
            SCOPED_TRACE(c.name);
            clickNode(1);
            // Read from window B after it has shown the project again, so it includes what earlier
            // rows of the table stored.
            const QString before = c.shown(*window);
            QString changedTo;
            inOtherWindow([&](R2OZAVurevuv::frmPDMProject &a) {
                clickNodeOn(a, 1);
                clickOn(a, "Modify");
                ASSERT_EQ(a.EditState(), QStringLiteral("MODIFY"));
                if (c.change)
                    c.change(a);
                changedTo = c.shown(a);
                clickOn(a, "SaveBar");
                ASSERT_EQ(a.EditState(), QStringLiteral("OK"));
            });
            // Guards the case itself: a row with a change must really alter the value, and the
            // "nothing" row must not. Otherwise the checks below could pass without testing
            // anything.
            ASSERT_EQ(c.change != nullptr, changedTo != before);
            // B still shows what it read before A's save.
            EXPECT_EQ(c.shown(*window), before);

            messages.clear();
            click("Modify");
            ASSERT_EQ(state(), QStringLiteral("MODIFY"));
            EXPECT_GT(window->m_ITaskID, 0);
            EXPECT_EQ(c.shown(*window), changedTo);
            // In the "nothing" case A still saves, yet no message is expected, so a save that
            // alters nothing does not count as a change.
            EXPECT_EQ(messages, c.change ? QStringList{ChangedMeanwhile} : QStringList{});

            click("SaveBar");
            ASSERT_EQ(state(), QStringLiteral("OK"));
            // B saved without an edit of its own. Had it written back what it showed before
            // Modify, the stored value would be `before` and A's change would be lost.
            EXPECT_EQ(c.kept(*stored(1)), changedTo);
        }
    });
}

TEST_F(ModifyStoredTest, ModifyingAgainKeepsTheEditsOnShow)
{
    runModal([&] {
        clickNode(1);
        click("Modify");
        window->txtDesc->setText(QStringLiteral("还没保存的说明"));
        messages.clear();
        // Pressing Modify during an edit must not read the stored project again, as that would
        // replace the unsaved description.
        click("Modify");
        EXPECT_EQ(state(), QStringLiteral("MODIFY"));
        EXPECT_EQ(window->txtDesc->text(), QStringLiteral("还没保存的说明"));
        EXPECT_TRUE(messages.isEmpty());
    });
}

TEST_F(ModifyStoredTest, ModifyLeavesTheUserOnThePageTheyWereOn)
{
    runModal([&] {
        clickNode(1);
        for (const int page : {1, 2, 0}) {
            SCOPED_TRACE(page);
            window->tabProject->setCurrentTab(page);
            click("Modify");
            EXPECT_EQ(state(), QStringLiteral("MODIFY"));
            EXPECT_EQ(window->tabProject->currentTab(), page);
            // Ends the edit without saving, so that the next round's Modify starts from OK.
            // Without it, that click would be a second Modify during an edit, which is the case
            // tested above.
            WindowProbe::setEditState(*window, QStringLiteral("OK"));
        }
    });
}

TEST_F(ModifyStoredTest, AProjectDeletedMeanwhileIsNotModifiedAndTheTreeIsReadAgain)
{
    runModal([&] {
        clickNode(2);
        inOtherWindow([&](R2OZAVurevuv::frmPDMProject &a) {
            clickNodeOn(a, 2);
            // Answers the question that Delete asks before it removes the project.
            answers = {box::Yes};
            clickOn(a, "Delete");
            // The copy is made from project 1, since the selected project 2 has just been deleted.
            // It gives window B's tree a new node to find when it is read again.
            clickNodeOn(a, 1);
            names = {QStringLiteral("A的副本")};
            clickOn(a, "Copy");
        });
        // Window B has not noticed the deletion yet and still shows the project's name.
        ASSERT_EQ(window->txtName->text(), QStringLiteral("BOM导入-电机产品"));
        messages.clear();
        click("Modify");
        EXPECT_EQ(messages, QStringList{QStringLiteral("此方案已被其他用户删除，不能修改。")});
        EXPECT_EQ(state(), QStringLiteral("OK"));
        // No task id is held after a refused Modify, whereas a successful one leaves it above 0.
        EXPECT_EQ(window->m_ITaskID, 0);
        // With its project gone, the window falls back to the root: the node key, the current id
        // and the tree's selection must all agree on it.
        EXPECT_EQ(window->NodeKey(), QStringLiteral("PDM"));
        EXPECT_EQ(window->CurrentID(), QStringLiteral("PDM"));
        EXPECT_EQ(window->tvwProjectName->selectedKey(), QStringLiteral("PDM"));
        EXPECT_TRUE(window->txtName->text().isEmpty());
        EXPECT_FALSE(window->tvwProjectName->contains(QStringLiteral("2 PDM")));
        EXPECT_GT(idOf(QStringLiteral("A的副本")), 3);
        EXPECT_TRUE(window->tvwProjectName->contains(QStringLiteral("1 PDM")));
        EXPECT_FALSE(window->txtName->isEnabled());
    });
}

TEST_F(ModifyStoredTest, AProjectThatCannotBeReadIsNotModified)
{
    runModal([&] {
        clickNode(1);
        const QString shownName = window->txtName->text();
        // The server still lists the project but fails to give it.
        FakeObject failing{projectserver::ProjectProgId, QStringLiteral("CProject")};
        // Loading answers nothing while the list still holds project 1, so the window cannot take
        // the failure for a deletion, which has a different message.
        failing.answer(projectserver::project::LoadProject, Variant::nothing());
        failing.answer(projectserver::project::GetProjectList, [](Arguments &) {
            auto list = Recordset::create();
            namespace field = projectserver::projectlist;
            list->appendField(field::FInterID, qint32(Recordset::FieldType::Integer));
            list->appendField(field::FName, qint32(Recordset::FieldType::VarWChar), 250);
            list->appendField(field::FProjectType, qint32(Recordset::FieldType::Integer));
            list->open();
            list->appendRecord({1, QStringLiteral("物料导入"), 0});
            return Variant(list);
        });
        messages.clear();
        click("Modify");
        EXPECT_EQ(messages, QStringList{QStringLiteral("读取方案数据出错，不能修改，请重新试过！")});
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_EQ(window->m_ITaskID, 0);
        EXPECT_EQ(window->NodeKey(), QStringLiteral("1 PDM"));
        EXPECT_EQ(window->txtName->text(), shownName);
        // The root and three projects are still there. The faked list holds one project, so
        // reading the tree again would have left two nodes.
        EXPECT_EQ(window->tvwProjectName->count(), 4);
    });
}

} // namespace
