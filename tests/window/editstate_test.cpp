/*
 * Follows the project window through its edit states OK, MODIFY and ADD. Commands, node clicks,
 * shortcuts and closing move it between the states, and the tests watch the controls, the lock
 * number in m_ITaskID and the save question along the way. Modify on a stored project takes a
 * lock, which a save or a declined save gives back. WindowProbe reaches the state and the project
 * inside the window where no command shows them.
 */
#include "editingfixture.h"
#include "model/CProject.h"

#include <QTest>

using namespace automation;
namespace box = suite::messagebox;

namespace {

constexpr quint32 White = 0x00FFFFFF;
// Red is the lowest byte: red and green are 0xFF and blue is 0xE1, which gives the pale yellow of
// a field that cannot be edited.
constexpr quint32 PaleYellow = 0x00E1FFFF;

using EditStateTest = EditingTest;

// What a control must look like in one edit state. A control can be enabled and locked at once, so
// the two are checked apart.
struct ControlState
{
    bool enabled;
    bool locked;
    quint32 color;
};

TEST_F(EditStateTest, ControlsFollowTheState)
{
    // The three entries of a state stand in the order of the controls listed in the loop, because
    // the index alone joins them. The template stays locked while editing, though cmdOpen is
    // enabled then. The type can be changed just in ADD.
    const QList<std::pair<QString, QList<ControlState>>> table = {
        // txtName, txtTemplate, cboType
        {QStringLiteral("OK"),
         {{false, true, PaleYellow}, {false, true, PaleYellow}, {false, true, PaleYellow}}},
        {QStringLiteral("MODIFY"), {{true, false, White}, {true, true, White}, {false, true, PaleYellow}}},
        {QStringLiteral("ADD"), {{true, false, White}, {true, true, White}, {true, false, White}}},
    };
    runModal([&] {
        clickNode(1);
        for (const auto &[editState, expected] : table) {
            SCOPED_TRACE(editState.toStdString());
            // Setting the state does not count on the controls following by themselves; editUI is
            // called next to bring them in line.
            WindowProbe::setEditState(*window, editState);
            WindowProbe::editUI(*window);
            // Each control appears twice because enabling and colour belong to Control, while the
            // lock is read through Lockable.
            const QList<std::pair<controls::Control *, controls::Lockable *>> controls = {
                {window->txtName, window->txtName},
                {window->txtTemplate, window->txtTemplate},
                {window->cboType, window->cboType}};
            for (int i = 0; i < controls.size(); ++i) {
                SCOPED_TRACE(controls.at(i).first->name().toStdString());
                EXPECT_EQ(controls.at(i).first->isEnabled(), expected.at(i).enabled);
                EXPECT_EQ(controls.at(i).second->locked(), expected.at(i).locked);
                EXPECT_EQ(controls.at(i).first->backColor(), expected.at(i).color);
            }
            EXPECT_EQ(window->cmdOpen->isEnabled(), editState != u"OK");
        }
    });
}

TEST_F(EditStateTest, NewClearsTheProjectAndOffersItemAndBomOnly)
{
    runModal([&] {
        // Project 3 is a routing project, so New has to replace its type as well as clear its
        // name.
        clickNode(3);
        click("New");
        EXPECT_EQ(state(), QStringLiteral("ADD"));
        EXPECT_TRUE(window->txtName->text().isEmpty());
        EXPECT_EQ(window->cboType->text(), QStringLiteral("物料"));
        // Routing is missing from this list, although a stored routing project shows that type
        // when it is selected.
        EXPECT_EQ(window->cboType->listCount(), 2);
        EXPECT_TRUE(window->txtName->isEnabled());
    });
}

// The routing type is not among the two that New offers. The save must keep type 2 and not take
// one of those.
TEST_F(EditStateTest, ARoutingProjectShowsItsOwnTypeAndKeepsItThroughASave)
{
    runModal([&] {
        clickNode(3);
        EXPECT_EQ(window->cboType->text(), QStringLiteral("工艺路线"));
        click("Modify");
        ASSERT_EQ(state(), QStringLiteral("MODIFY"));
        window->txtDesc->setText(QStringLiteral("改过的说明"));
        click("SaveBar");
        ASSERT_EQ(state(), QStringLiteral("OK"));
        // Loaded into a fresh object, so type and description come from the store and not from the
        // window.
        auto stored = R2OZAVurevuv::CProject::create();
        ASSERT_TRUE(stored->LoadProject(3));
        EXPECT_EQ(stored->ProjectType(), 2);
        EXPECT_EQ(stored->Description(), QStringLiteral("改过的说明"));
    });
}

TEST_F(EditStateTest, ModifyTakesTheLockAndASaveReleasesIt)
{
    runModal([&] {
        // No node has been clicked yet, so there is no project to modify and the state stays OK.
        click("Modify");
        EXPECT_EQ(state(), QStringLiteral("OK"));
        clickNode(1);
        click("Modify");
        EXPECT_EQ(state(), QStringLiteral("MODIFY"));
        EXPECT_GT(window->m_ITaskID, 0);
        click("SaveBar");
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_EQ(window->m_ITaskID, 0);
        click("New");
        // Modify during ADD changes nothing and takes no lock, because the new project is not
        // stored yet.
        click("Modify");
        EXPECT_EQ(state(), QStringLiteral("ADD"));
        EXPECT_EQ(window->m_ITaskID, 0);
    });
}

// One answer to the save question, with the state and the lock it must leave behind.
struct QuestionCase
{
    const char *name;
    qint32 answer;
    const char *stateAfter;
    bool lockHeld;
};

// The unsaved-data question of New, of a node change and of closing, while a project is being
// modified and its name was emptied (so a save fails).
TEST_F(EditStateTest, TheUnsavedDataQuestionOnNewAndOnANodeChange)
{
    const QuestionCase cases[] = {
        {"Cancel keeps everything", box::Cancel, "MODIFY", true},
        {"Yes with a failing save keeps the state", box::Yes, "MODIFY", true},
        {"No drops the edits and the lock", box::No, "ADD", false},
    };
    for (const QuestionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, since the one before may still be modifying its project and
        // holding the lock.
        window = std::make_shared<R2OZAVurevuv::frmPDMProject>();
        runModal([&] {
            clickNode(1);
            click("Modify");
            window->txtName->setText(QString());
            answers = {c.answer};
            click("New");
            EXPECT_EQ(state(), QString::fromLatin1(c.stateAfter));
            // After No the command goes on to ADD. The lock belonged to the project that was left,
            // so it is gone by then.
            EXPECT_EQ(window->m_ITaskID > 0, c.lockHeld);
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_EQ(messages.first(), QStringLiteral("编辑的数据未保存，是否保存？"));
            EXPECT_EQ(buttons.first(), box::YesNoCancel | box::Question);
            // The lists belong to the fixture and outlive the window. Without clearing them,
            // first() in the next round would read a message of this one.
            messages.clear();
            buttons.clear();
        });
    }
}

TEST_F(EditStateTest, CancelAtANodeChangeKeepsTheEditedProjectSelected)
{
    runModal([&] {
        clickNode(1);
        click("Modify");
        answers = {box::Cancel};
        // Moves the highlight to project 2 before the click is reported, as in real use. After
        // Cancel the window therefore has to put the selection back to project 1.
        window->tvwProjectName->selectNode(QStringLiteral("2 PDM"));
        clickNode(2);
        EXPECT_EQ(state(), QStringLiteral("MODIFY"));
        EXPECT_EQ(window->tvwProjectName->selectedKey(), QStringLiteral("1 PDM"));
        EXPECT_EQ(window->NodeKey(), QStringLiteral("1 PDM"));

        // The same click answered with No drops the edits, gives back the lock and shows project
        // 2.
        answers = {box::No};
        clickNode(2);
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_EQ(window->m_ITaskID, 0);
        EXPECT_EQ(window->CurrentID(), QStringLiteral("2"));
    });
}

TEST_F(EditStateTest, ClosingAsksAndCancelOrAFailedSaveKeepsTheWindowOpen)
{
    runModal([&] {
        clickNode(1);
        click("Modify");
        window->txtName->setText(QString());
        answers = {box::Cancel};
        window->close();
        EXPECT_TRUE(window->isVisible());
        // The name is still empty, so this save fails. The window must stay open with its state
        // and lock, or the edits would be lost.
        answers = {box::Yes};
        window->close();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(state(), QStringLiteral("MODIFY"));
        EXPECT_GT(window->m_ITaskID, 0);
    });
}

TEST_F(EditStateTest, AProjectDeletedBySomeoneElseIsReportedAndTheRootShown)
{
    runModal([&] {
        clickNode(1);
        auto other = R2OZAVurevuv::CProject::create();
        // The tree still lists project 2, so the click below is the moment at which the window
        // finds it gone.
        ASSERT_TRUE(other->DeleteProject(2));
        messages.clear();
        clickNode(2);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(window->CurrentID(), QStringLiteral("PDM"));
        EXPECT_EQ(window->NodeKey(), QStringLiteral("PDM"));
        EXPECT_TRUE(window->txtName->text().isEmpty());
        // With the root shown there is no project to lock, so Modify leaves the state at OK.
        click("Modify");
        EXPECT_EQ(state(), QStringLiteral("OK"));
    });
}

TEST_F(EditStateTest, ShortcutsRunTheirCommands)
{
    runModal([&] {
        clickNode(1);
        // Qt runs a window's shortcuts just while that window is active, so it is activated and
        // given the focus before the keys are sent.
        QApplication::setActiveWindow(window.get());
        window->tvwProjectName->setFocus();
        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(state(), QStringLiteral("MODIFY"));
        // The save has to come before Ctrl+N. In MODIFY the New command would ask about the
        // unsaved data first.
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(state(), QStringLiteral("OK"));
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(state(), QStringLiteral("ADD"));
    });
}

TEST_F(EditStateTest, ATypeWhoseFieldMapCannotBeReadIsPutBack)
{
    runModal([&] {
        click("New");
        const auto rowsBefore = WindowProbe::project(*window).FieldMap()->package();
        // Set up after New, so the failure meets the change of type and not the start of the new
        // project.
        FakeObject failing{projectserver::ProjectProgId, QStringLiteral("CProject")};
        failing.fail(projectserver::project::GetEmptyFieldMap, 5);
        messages.clear();
        window->cboType->setListIndex(1);
        // One message in all: putting the list back to its first entry must not report a second
        // error.
        EXPECT_EQ(messages, QStringList{QStringLiteral("读取方案类型的字段映射出错！")});
        EXPECT_EQ(window->cboType->listIndex(), 0);
        EXPECT_EQ(WindowProbe::project(*window).ProjectType(), 0);
        // List index, project type, rows and tab caption go back together. If one were left
        // behind, the window would show one type and store another.
        EXPECT_EQ(WindowProbe::project(*window).FieldMap()->package(), rowsBefore);
        EXPECT_EQ(window->tabProject->tabCaption(1), QStringLiteral("物料字段映射"));
    });
}

TEST_F(EditStateTest, ChangingTheTypeWhileAddingShowsTheRowsOfTheNewType)
{
    runModal([&] {
        click("New");
        // Selecting the entry by index is enough to start the change. Index 1 becomes project type
        // 1, and the grid and the tab caption follow it.
        window->cboType->setListIndex(1);
        EXPECT_EQ(WindowProbe::project(*window).ProjectType(), 1);
        EXPECT_EQ(window->vsMap->cellText(1, 1), QStringLiteral("[父项] BOM单号"));
        EXPECT_EQ(window->tabProject->tabCaption(1), QStringLiteral("BOM字段映射"));
    });
}

} // namespace
