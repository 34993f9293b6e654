/*
 * Checks how CProject talks to its project server, using the scripted server object that the
 * ComponentTest fixture supplies. A test first scripts an answer or a failure for a member, then
 * calls the project directly or by name through call(), and last compares the result, the
 * project's own state and the arguments the server recorded. The script has to stand before the
 * call it is meant for, and recorded calls add up over a whole test. Loading and saving also
 * decide whether the project holds a backup, so both outcomes are checked for it.
 */
#include "componentfixture.h"
#include "model/CProject.h"

#include "automation/recordset.h"

using namespace automation;
using namespace R2OZAVurevuv;
namespace server = projectserver::project;
namespace key = projectserver::package;

namespace {

class ProjectServiceTest : public ComponentTest
{
protected:
    // A project as the client holds it after editing: scalars set and rows loaded.
    static std::shared_ptr<CProject> editedProject()
    {
        // Type 0 and two rows differ from the type 1 and three rows of storedPackage, so a record
        // left over from editing can be told from a loaded one.
        const auto project = CProject::create();
        project->setProjectName(QStringLiteral("新物料方案"));
        project->setProjectType(0);
        project->FieldMap()->SetPackage(rows(2));
        return project;
    }

    // Builds the dictionary a server answers to LoadProject. The caller picks only the id and the
    // name that a test compares later; the type and the three rows are fixed.
    static std::shared_ptr<Dictionary> storedPackage(qint32 interId, const QString &name)
    {
        auto package = Dictionary::create();
        package->setValue(key::ProjectName, name);
        package->setValue(key::FInterID, interId);
        package->setValue(key::ProjectType, 1);
        package->setValue(key::FieldMap, rows(3));
        return package;
    }
};

TEST_F(ProjectServiceTest, GetProjectListAnswersTheServersRecordset)
{
    const auto list = Recordset::create();
    // Before a dot, server is the fixture's object; before ::, it is the namespace alias, because
    // C++ looks up a name followed by :: among namespaces and types only.
    server.answer(server::GetProjectList, Variant(list));
    const auto project = CProject::create();
    // sameObject asks for identity, so a copy of the recordset with equal contents would fail
    // here.
    EXPECT_TRUE(project->GetProjectList().sameObject(Variant(list)));
    EXPECT_TRUE(project->call(QStringLiteral("GetProjectList"), {5}).sameObject(Variant(list)));
    // Asserted rather than expected, since the lines below index into the list and must not run
    // when a call is absent.
    ASSERT_EQ(server.calls().size(), 2);
    // The call without an argument reaches the server as 0, the one by name passes its 5 on. The
    // login goes first in both.
    EXPECT_EQ(server.calls().at(0).args, Arguments({login, 0}));
    EXPECT_EQ(server.calls().at(1).args, Arguments({login, 5}));
    // One project made both calls, yet each call created its own server instance.
    EXPECT_EQ(server.instancesCreated(), 2);
}

TEST_F(ProjectServiceTest, GetProjectListTurnsEveryFailureIntoNothing)
{
    // The dictionary is the case that matters most: it is an object like a recordset, so testing
    // for an object alone would let it through.
    const QList<QPair<const char *, Variant>> answers = {
        {"nothing", Variant::nothing()},
        {"a dictionary", Variant(Dictionary::create())},
        {"a number", Variant(17)},
        {"null", Variant::null()},
    };
    const auto project = CProject::create();
    for (const auto &[name, answer] : answers) {
        SCOPED_TRACE(name);
        server.answer(server::GetProjectList, answer);
        EXPECT_TRUE(project->GetProjectList().isNothing());
    }
    // Here the server raises instead of answering. The error must end inside GetProjectList and
    // come out as nothing, like the wrong answers above.
    server.fail(server::GetProjectList, -2147467259);
    EXPECT_TRUE(project->GetProjectList().isNothing());
}

TEST_F(ProjectServiceTest, LoadProjectReplacesTheRecordAndBacksItUp)
{
    const auto stored = storedPackage(12, QStringLiteral("BOM 方案"));
    server.answer(server::LoadProject, Variant(stored));
    const auto project = editedProject();
    ASSERT_TRUE(project->LoadProject(12));

    EXPECT_EQ(server.calls().first().args, Arguments({login, 12}));
    EXPECT_EQ(project->FInterID(), 12);
    EXPECT_EQ(project->ProjectName(), QStringLiteral("BOM 方案"));
    // Both sides are object pointers, so the field map must hold the very vector that lies in the
    // stored package.
    EXPECT_EQ(project->FieldMap()->package(), stored->value(key::FieldMap).objectAs<Vector>());
    ASSERT_TRUE(project->GetBackupProject());
    EXPECT_EQ(project->GetBackupProject()->ToString(), project->ToString());
}

TEST_F(ProjectServiceTest, LoadProjectOfAPackageWithoutRowsFetchesThem)
{
    auto stored = storedPackage(4, QStringLiteral("工艺"));
    // Without this key the load needs a second server call. The list compared below fixes the
    // order too: LoadProject first, then GetFieldMap.
    stored->remove(key::FieldMap);
    const auto storedRows = rows(5);
    server.answer(server::LoadProject, Variant(stored));
    server.answer(server::GetFieldMap, Variant(storedRows));
    const auto project = CProject::create();
    ASSERT_TRUE(project->LoadProject(4));
    EXPECT_EQ(server.calledMembers(), QStringList({server::LoadProject, server::GetFieldMap}));
    EXPECT_EQ(project->FieldMap()->package(), storedRows);
}

TEST_F(ProjectServiceTest, LoadProjectOfAnUnknownOrBadAnswerIsFalse)
{
    const QList<QPair<const char *, Variant>> answers = {
        {"nothing", Variant::nothing()},
        {"null", Variant::null()},
        {"text", Variant("x")},
        {"vector", Variant(rows(1))},
    };
    for (const auto &[name, answer] : answers) {
        SCOPED_TRACE(name);
        server.answer(server::LoadProject, answer);
        // A new project for each answer keeps a backup or a name from an earlier round out of the
        // checks. The name must still be the edited one after the failed load.
        const auto project = editedProject();
        EXPECT_FALSE(project->LoadProject(3));
        EXPECT_EQ(project->ProjectName(), QStringLiteral("新物料方案"));
        EXPECT_FALSE(project->GetBackupProject());
    }
    // Now no server object can be created at all. The call by name still gives a Boolean false,
    // not nothing or an error.
    server.refuseCreation();
    EXPECT_EQ(CProject::create()->call(QStringLiteral("LoadProject"), {3}), Variant(false));
}

TEST_F(ProjectServiceTest, SaveProjectLearnsItsIdAndBacksUp)
{
    Variant sent;
    // A function as answer sees the arguments of the call. It keeps the second one, the package,
    // for the checks below; sent is captured by reference and outlives the call because it belongs
    // to the test.
    server.answer(server::SaveProject, [&sent](Arguments &args) {
        sent = args.at(1);
        return Variant(17);
    });
    const auto project = editedProject();
    EXPECT_EQ(project->SaveProject(), 17);

    // The new project had no id of its own; the server's answer 17 is both returned and stored in
    // it.
    EXPECT_EQ(project->FInterID(), 17);
    ASSERT_TRUE(project->GetBackupProject());
    EXPECT_EQ(project->GetBackupProject()->ToString(), project->ToString());
    const auto package = sent.objectAs<Dictionary>();
    ASSERT_TRUE(package);
    EXPECT_EQ(server.calls().first().args.first(), Variant(login));
    EXPECT_EQ(package->value(key::ProjectName), Variant(QStringLiteral("新物料方案")));
    // The package still reads 0 after the save: the new id goes into the project, not into the
    // dictionary that was sent.
    EXPECT_EQ(package->value(key::FInterID), Variant(qint32(0)));
    EXPECT_EQ(package->value(key::FieldMap).objectAs<Vector>(), project->FieldMap()->package());
}

TEST_F(ProjectServiceTest, SaveProjectRefusedLeavesTheProjectAsItWas)
{
    // Only a positive number counts as a saved id. Each of these answers makes SaveProject return
    // 0, whether it is a number, a text or no value.
    const QList<QPair<const char *, Variant>> answers = {
        {"zero", Variant(0)},     {"minus one", Variant(-1)},      {"null", Variant::null()},
        {"text", Variant("abc")}, {"nothing", Variant::nothing()},
    };
    for (const auto &[name, answer] : answers) {
        SCOPED_TRACE(name);
        server.answer(server::SaveProject, answer);
        const auto project = editedProject();
        // An id other than 0 shows that a refusal does not overwrite it: SaveProject returns 0
        // while the project keeps 6.
        project->setFInterID(6);
        EXPECT_EQ(project->SaveProject(), 0);
        EXPECT_EQ(project->FInterID(), 6);
        EXPECT_FALSE(project->GetBackupProject());
    }
    // A text that reads as a number is accepted, so "25" gives 25 where "abc" above gave 0.
    server.answer(server::SaveProject, Variant("25"));
    EXPECT_EQ(editedProject()->SaveProject(), 25);
}

TEST_F(ProjectServiceTest, DeleteProjectAnswersTheServerAndLeavesTheRecord)
{
    // Numbers count as Booleans, with -1 true and 0 false. Null and a text that is no Boolean give
    // false without raising.
    const QList<QPair<Variant, bool>> answers = {
        {Variant(true), true}, {Variant(false), false},  {Variant(-1), true},
        {Variant(0), false},   {Variant::null(), false}, {Variant("x"), false},
    };
    for (const auto &[answer, deleted] : answers) {
        SCOPED_TRACE(answer.debugString().toStdString());
        server.answer(server::DeleteProject, answer);
        const auto project = editedProject();
        project->setFInterID(8);
        // Taken after the id is set, so the comparison covers only what DeleteProject does. The
        // record stays the same even when the server reports the deletion as done.
        const QString before = project->ToString();
        EXPECT_EQ(project->DeleteProject(8), deleted);
        EXPECT_EQ(project->ToString(), before);
    }
    // Six rounds have been recorded by now, and last() looks at the newest.
    EXPECT_EQ(server.calls().last().args, Arguments({login, 8}));
}

TEST_F(ProjectServiceTest, WithoutAServerTheFirstFourAreNeutralAndSyncRaises)
{
    server.refuseCreation();
    const auto project = editedProject();
    EXPECT_TRUE(project->GetProjectList().isNothing());
    EXPECT_FALSE(project->LoadProject(1));
    EXPECT_EQ(project->SaveProject(), 0);
    EXPECT_FALSE(project->DeleteProject(1));
    // SyncItemCustomField returns no value that could signal a failure here, so it lets the error
    // through where the four calls above turn it into nothing, false or 0.
    EXPECT_AUTOMATION_ERROR(project->SyncItemCustomField(), error::CannotCreateObject);
}

TEST_F(ProjectServiceTest, SyncItemCustomFieldPassesTheLogin)
{
    server.answer(server::SyncItemCustomField, Variant());
    CProject::create()->call(QStringLiteral("SyncItemCustomField"));
    ASSERT_EQ(server.calls().size(), 1);
    EXPECT_EQ(server.calls().first().args, Arguments({login}));
    server.fail(server::SyncItemCustomField, 5, QStringLiteral("catalogue locked"));
    // The server's own error number 5 reaches the caller unchanged.
    EXPECT_AUTOMATION_ERROR(CProject::create()->SyncItemCustomField(), 5);
}

} // namespace
