/*
 * Checks the project record itself: its defaults, its text form, its late-bound members and what
 * happens when the type changes or the project is cloned, backed up, restored or cleared. The
 * field map is a separate object whose row vector may be shared between projects. Once it has been
 * bound to the project by a load, a change of type fetches rows again from the server. Backups are
 * made as objects of their own, so restoring needs an earlier BackupProject or ClearProject.
 */
#include "componentfixture.h"
#include "model/CProject.h"

#include "automation/conversions.h"

using namespace automation;
using namespace R2OZAVurevuv;
namespace server = projectserver::project;

namespace {

using ProjectRecordTest = ComponentTest;

TEST_F(ProjectRecordTest, NewProjectHasItsDefaults)
{
    const auto project = CProject::create();
    EXPECT_EQ(project->FInterID(), 0);
    EXPECT_EQ(project->ProjectType(), -1);
    EXPECT_EQ(project->ToString(),
              QStringLiteral("FInterID=0,ProjectName=,Description=,ProjectType=-1,TemplatePath=,Source="));
    ASSERT_TRUE(project->FieldMap());
    EXPECT_TRUE(project->FieldMap()->GetPackage().isNothing());
    EXPECT_TRUE(project->GetBackupProject() == nullptr);
    // Creating a project must not cost a server call, so the field map starts without rows.
    EXPECT_TRUE(server.calls().isEmpty());
}

TEST_F(ProjectRecordTest, ToStringCopiesValuesUnchanged)
{
    const auto project = CProject::create();
    project->setFInterID(-12);
    // The comma and the equals sign in the name are copied without escaping. The text is therefore
    // meant for reading and comparing, since it cannot be split back into fields reliably.
    project->setProjectName(QStringLiteral("齿轮,A=1"));
    project->setDescription(QStringLiteral("d"));
    project->setTemplatePath(QStringLiteral("/data/t.xls"));
    project->setSource(QStringLiteral("Sheet1"));
    EXPECT_EQ(project->ToString(),
              QStringLiteral("FInterID=-12,ProjectName=齿轮,A=1,Description=d,ProjectType=-1,"
                             "TemplatePath=/data/t.xls,Source=Sheet1"));
}

TEST_F(ProjectRecordTest, ConstantsReadInInterfaceOrder)
{
    const auto project = CProject::create();
    const QList<QPair<const char *, qint32>> constants = {
        {"MAX_LENGTH_NAME", 250},           {"MAX_LENGTH_DESCRIPTION", 250},
        {"INVALID_NAME_TYPE_DEFAULT", 0},   {"INVALID_NAME_TYPE_OVERLENGTH", 1},
        {"INVALID_NAME_TYPE_DUPLICATE", 2}, {"INVALID_NAME_TYPE_ZEROLENGTH", 3},
        {"INVALID_NAME_TYPE_QUOTATION", 4},
    };
    for (const auto &[name, value] : constants) {
        SCOPED_TRACE(name);
        EXPECT_EQ(project->get(QString::fromUtf8(name)), Variant(value));
        // The constants are exposed as members that can be read but not written, and a write is
        // answered as if the member did not exist.
        EXPECT_AUTOMATION_ERROR(project->put(QString::fromUtf8(name), 1), error::MemberNotFound);
    }
}

TEST_F(ProjectRecordTest, TypeNamesCoverTheThreeProjectTypes)
{
    const QList<QPair<qint32, QString>> names = {
        {0, QStringLiteral("物料")},
        {1, QStringLiteral("BOM")},
        {2, QStringLiteral("工艺路线")},
        {3, QString()},
        {4, QString()},
        {-1, QString()},
        {99, QString()},
    };
    for (const auto &[type, name] : names) {
        SCOPED_TRACE(type);
        const auto project = CProject::create();
        project->setProjectType(type);
        EXPECT_EQ(project->ProjectTypeName(), name);
    }
}

TEST_F(ProjectRecordTest, LateBoundPropertiesConvertAndFInterIdIsTheDefault)
{
    const auto project = CProject::create();
    // Member names are matched without regard to case, and the text "42" is converted to the
    // number on assignment.
    project->put(QStringLiteral("finterid"), "42");
    project->put(QStringLiteral("ProjectName"), 7);
    // An empty member name addresses the default property, FInterID. That is also why converting
    // the project object to a number gives 42.
    EXPECT_EQ(project->get(QString()), Variant(qint32(42)));
    EXPECT_EQ(CLng(Variant(project)), 42);
    EXPECT_EQ(project->get(QStringLiteral("ProjectName")), Variant("7"));
    EXPECT_AUTOMATION_ERROR(project->put(QStringLiteral("ProjectTypeName"), "x"), error::MemberNotFound);
    EXPECT_AUTOMATION_ERROR(project->put(QStringLiteral("FInterID"), "abc"), error::TypeMismatch);
}

TEST_F(ProjectRecordTest, FieldMapIsHeldByReferenceWithoutBinding)
{
    const auto project = CProject::create();
    const auto fieldMap = std::make_shared<CFieldMap>();
    project->putRef(QStringLiteral("FieldMap"), fieldMap);
    EXPECT_TRUE(project->get(QStringLiteral("FieldMap")).sameObject(Variant(fieldMap)));
    // Assigning a field map stores the reference only. The map does not learn which project it
    // belongs to, so it has nothing to load for and answers False.
    EXPECT_FALSE(fieldMap->LoadFieldMap());
    EXPECT_AUTOMATION_ERROR(project->putRef(QStringLiteral("FieldMap"), Dictionary::create()),
                            error::TypeMismatch);
    project->putRef(QStringLiteral("FieldMap"), Variant::nothing());
    EXPECT_TRUE(project->get(QStringLiteral("FieldMap")).isNothing());
}

using ProjectTypeWriteTest = ComponentTest;

TEST_F(ProjectTypeWriteTest, UnboundFieldMapLoadsNothing)
{
    const auto project = CProject::create();
    // The type does change from -1 to 1, but the field map of a new project is not bound yet, so
    // no rows are requested.
    project->setProjectType(1);
    EXPECT_EQ(project->ProjectType(), 1);
    EXPECT_TRUE(server.calls().isEmpty());
}

TEST_F(ProjectTypeWriteTest, ANewTypeReloadsAndTheSameTypeDoesNot)
{
    server.answer(server::GetEmptyFieldMap,
                  [](Arguments &args) { return Variant(rows(CLng(args.at(1)) + 1)); });
    const auto project = CProject::create();
    // Binds the field map and loads the rows of type 0, which is the first of the counted calls.
    project->ClearProject();
    ASSERT_EQ(server.calls().size(), 1);

    // The type is already 0, so writing it again must not fetch rows and replace the ones held.
    project->put(QStringLiteral("ProjectType"), 0);
    EXPECT_EQ(server.calls().size(), 1);

    project->put(QStringLiteral("ProjectType"), 2);
    ASSERT_EQ(server.calls().size(), 2);
    EXPECT_EQ(server.calls().last().args, Arguments({login, 2}));
    EXPECT_EQ(project->FieldMap()->package()->count(), 3);
}

TEST_F(ProjectTypeWriteTest, AStoredProjectReloadsItsStoredRows)
{
    server.answer(server::GetFieldMap, Variant(rows(4)));
    const auto project = CProject::create();
    const auto package = Dictionary::create();
    package->setValue(projectserver::package::FInterID, 5);
    // The package has no field map, so this loads the stored rows and binds the map. Without that
    // binding the type change below would load nothing.
    ASSERT_TRUE(project->SetPackage(package));
    server.clearCalls();

    project->setProjectType(2);
    ASSERT_EQ(server.calledMembers(), QStringList{server::GetFieldMap});
    // For a project with an identifier the reload goes by FInterID 5. The new type 2 is not part
    // of the request.
    EXPECT_EQ(server.calls().first().args, Arguments({login, 5, qint16(0)}));
}

using CloneAndBackupTest = ComponentTest;

TEST_F(CloneAndBackupTest, CloneSharesTheRowVector)
{
    const auto shared = rows(2);
    const auto project = CProject::create();
    const auto package = Dictionary::create();
    package->setValue(projectserver::package::ProjectName, QStringLiteral("齿轮"));
    package->setValue(projectserver::package::FInterID, 3);
    package->setValue(projectserver::package::ProjectType, 1);
    package->setValue(projectserver::package::FieldMap, shared);
    ASSERT_TRUE(project->SetPackage(package));

    const auto copy = project->Clone();
    EXPECT_NE(copy, project);
    EXPECT_EQ(copy->ToString(), project->ToString());
    // The clone has its own field map object, but both maps hold the same vector. Replacing the
    // rows of one project leaves the other alone, while editing a row changes both.
    EXPECT_NE(copy->FieldMap(), project->FieldMap());
    EXPECT_EQ(copy->FieldMap()->package(), shared);

    shared->item(1).objectAs<Dictionary>()->setValue(projectserver::row::FDefaultValue, QStringLiteral("01"));
    EXPECT_EQ(
        copy->FieldMap()->package()->item(1).objectAs<Dictionary>()->value(projectserver::row::FDefaultValue),
        Variant("01"));
    EXPECT_TRUE(server.calls().isEmpty());
}

TEST_F(CloneAndBackupTest, RestoreBringsScalarsBackAndKeepsSharedRows)
{
    const auto project = CProject::create();
    EXPECT_TRUE(project->GetBackupProject() == nullptr);
    // Without a backup there is no object to restore from, and the error is raised to the caller
    // instead of being ignored.
    EXPECT_AUTOMATION_ERROR(project->RestoreProject(), error::ObjectVariableNotSet);

    project->setProjectName(QStringLiteral("before"));
    project->setFieldMap(std::make_shared<CFieldMap>());
    project->FieldMap()->SetPackage(rows(1));
    project->BackupProject();
    const auto backup = project->GetBackupProject();
    ASSERT_TRUE(backup);
    // Reading the backup returns the stored object and does not make a new copy.
    EXPECT_EQ(project->GetBackupProject(), backup);

    project->setProjectName(QStringLiteral("after"));
    project->setFInterID(8);
    project->RestoreProject();
    EXPECT_EQ(project->ProjectName(), QStringLiteral("before"));
    EXPECT_EQ(project->FInterID(), 0);
    // Restoring brings back the vector that was held at the time of the backup. Edits made inside
    // its rows since then are not undone, because the backup shares them.
    EXPECT_EQ(project->FieldMap()->package(), backup->FieldMap()->package());

    project->BackupProject();
    // Each BackupProject replaces the stored object, so a reference taken earlier still points to
    // the older state.
    EXPECT_NE(project->GetBackupProject(), backup);
}

TEST_F(CloneAndBackupTest, ClearProjectResetsLoadsTypeZeroAndBacksUp)
{
    server.answer(server::GetEmptyFieldMap, Variant(rows(3)));
    const auto project = CProject::create();
    project->setProjectName(QStringLiteral("x"));
    project->setFInterID(4);
    project->ClearProject();

    EXPECT_EQ(project->ToString(),
              QStringLiteral("FInterID=0,ProjectName=,Description=,ProjectType=0,TemplatePath=,Source="));
    EXPECT_EQ(project->ProjectTypeName(), QStringLiteral("物料"));
    ASSERT_EQ(server.calledMembers(), QStringList{server::GetEmptyFieldMap});
    EXPECT_EQ(server.calls().first().args, Arguments({login, 0}));
    ASSERT_TRUE(project->GetBackupProject());
    EXPECT_EQ(project->GetBackupProject()->ToString(), project->ToString());
    // The backup holds the vector loaded by the same ClearProject call, so it is taken after the
    // load. Taken earlier, it would restore a project without these rows.
    EXPECT_EQ(project->GetBackupProject()->FieldMap()->package(), project->FieldMap()->package());
}

TEST_F(CloneAndBackupTest, ProjectAndFieldMapAreFreedWithTheLastOutsideReference)
{
    server.answer(server::GetEmptyFieldMap, Variant(rows(1)));
    std::weak_ptr<CProject> project;
    std::weak_ptr<CFieldMap> fieldMap;
    std::weak_ptr<CProject> backup;
    {
        const auto held = CProject::create();
        // Creates all the links that could form a cycle, namely the bound field map and the
        // backup, before the only outside reference goes away.
        held->ClearProject();
        project = held;
        fieldMap = held->FieldMap();
        backup = held->GetBackupProject();
    }
    // A cycle of shared pointers among project, field map and backup would keep them alive here. A
    // link from the field map back to its project must therefore not own the project.
    EXPECT_TRUE(project.expired());
    EXPECT_TRUE(fieldMap.expired());
    EXPECT_TRUE(backup.expired());
}

} // namespace
