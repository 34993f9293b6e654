/*
 * Checks the exchange of a project's state as a dictionary, out through GetPackage and in through
 * SetPackage. Scalars are converted and copied, while the field rows travel as a reference to one
 * shared vector. When a package has no field map entry, SetPackage loads rows from the server, and
 * the stored FInterID decides which server member is called. The tests read the result from the
 * project, its field map and the recorded server calls.
 */
#include "componentfixture.h"
#include "model/CProject.h"

using namespace automation;
using namespace R2OZAVurevuv;
namespace server = projectserver::project;
namespace key = projectserver::package;

namespace {

using PackageTest = ComponentTest;

TEST_F(PackageTest, NewProjectPackageHoldsTheKeysInOrder)
{
    const auto project = CProject::create();
    const auto package = project->GetPackage().objectAs<Dictionary>();
    ASSERT_TRUE(package);
    EXPECT_EQ(package->keys(),
              QStringList({key::ProjectName, key::Description, key::FInterID, key::ProjectType,
                           key::TemplatePath, key::Source, key::FieldMap}));
    EXPECT_EQ(package->value(key::FInterID), Variant(qint32(0)));
    // A new project has type -1, which differs from the 0 that an empty package leaves behind.
    EXPECT_EQ(package->value(key::ProjectType), Variant(qint32(-1)));
    EXPECT_EQ(package->value(key::ProjectName), Variant(QString()));
    EXPECT_TRUE(package->value(key::FieldMap).isNothing());
}

TEST_F(PackageTest, GetPackageCarriesTheFieldMapVectorByReference)
{
    const auto project = CProject::create();
    const auto held = rows(2);
    project->FieldMap()->SetPackage(held);
    const Variant first = project->call(QStringLiteral("GetPackage"));
    const Variant second = project->call(QStringLiteral("GetPackage"));
    // Each call builds a new dictionary, so changing the keys of one package does not affect the
    // next. The row vector inside is the same object in both, so a change to its rows shows in
    // every package.
    EXPECT_FALSE(first.sameObject(second));
    EXPECT_EQ(first.objectAs<Dictionary>()->value(key::FieldMap).objectAs<Vector>(), held);
    EXPECT_EQ(second.objectAs<Dictionary>()->value(key::FieldMap).objectAs<Vector>(), held);
}

TEST_F(PackageTest, GetPackageWithoutAFieldMapObjectAnswersNothing)
{
    const auto project = CProject::create();
    // A project without a field map object cannot be packed at all. This differs from a field map
    // object without rows, where the package is built and its field map entry is Nothing.
    project->setFieldMap(nullptr);
    EXPECT_TRUE(project->GetPackage().isNothing());
}

TEST_F(PackageTest, EmptyPackageResetsAndLoadsTheEmptyRowsOfTypeZero)
{
    const auto answer = rows(25);
    server.answer(server::GetEmptyFieldMap, Variant(answer));
    const auto project = CProject::create();
    // Old values are set first to show that keys missing from the package reset their fields
    // instead of leaving them alone.
    project->setProjectName(QStringLiteral("old"));
    project->setFInterID(3);
    EXPECT_TRUE(project->SetPackage(Dictionary::create()));

    EXPECT_EQ(project->ToString(),
              QStringLiteral("FInterID=0,ProjectName=,Description=,ProjectType=0,TemplatePath=,Source="));
    ASSERT_EQ(server.calledMembers(), QStringList{server::GetEmptyFieldMap});
    // With FInterID 0 there are no stored rows to fetch, so the empty rows for the project type,
    // here 0, are requested.
    EXPECT_EQ(server.calls().first().args, Arguments({login, 0}));
    EXPECT_EQ(project->FieldMap()->package(), answer);
}

TEST_F(PackageTest, PackageWithoutFieldMapLoadsTheStoredRows)
{
    const auto answer = rows(3);
    server.answer(server::GetFieldMap, Variant(answer));
    const auto project = CProject::create();
    const auto package = Dictionary::create();
    package->setValue(key::FInterID, 9);
    package->setValue(key::ProjectType, "1");
    package->setValue(key::ProjectName, QStringLiteral("BOM 导入"));
    EXPECT_TRUE(project->SetPackage(package));

    EXPECT_EQ(project->FInterID(), 9);
    EXPECT_EQ(project->ProjectType(), 1);
    EXPECT_EQ(project->ProjectName(), QStringLiteral("BOM 导入"));
    ASSERT_EQ(server.calledMembers(), QStringList{server::GetFieldMap});
    // The FInterID of 9 is taken from the package before the load, so the scalars must be stored
    // first. With an identifier other than 0 the stored rows are requested and the project type is
    // not sent.
    EXPECT_EQ(server.calls().first().args, Arguments({login, 9, qint16(0)}));
    EXPECT_EQ(project->FieldMap()->package(), answer);
}

TEST_F(PackageTest, PackageWithAVectorMakesTheFieldMapHoldThatVector)
{
    const auto held = rows(2);
    const auto package = Dictionary::create();
    package->setValue(key::FieldMap, held);
    const auto project = CProject::create();
    Arguments args{Variant(package)};
    EXPECT_EQ(project->invoke(QStringLiteral("SetPackage"), CallKind::Method, args), Variant(true));

    EXPECT_EQ(project->FieldMap()->package(), held);
    EXPECT_EQ(project->GetPackage().objectAs<Dictionary>()->value(key::FieldMap).objectAs<Vector>(), held);
    // Rows that arrive in the package replace a load, so the server must not be asked.
    EXPECT_TRUE(server.calls().isEmpty());
}

TEST_F(PackageTest, NothingIsRefusedAndLeavesTheRecordUnchanged)
{
    const auto project = CProject::create();
    project->setProjectName(QStringLiteral("kept"));
    const QString before = project->ToString();
    // Only an object can be a package. Nothing, a text and an empty value are refused before any
    // field is touched.
    for (const Variant &notAPackage : {Variant::nothing(), Variant("text"), Variant()}) {
        SCOPED_TRACE(notAPackage.debugString().toStdString());
        EXPECT_FALSE(project->SetPackage(notAPackage));
        EXPECT_EQ(project->ToString(), before);
    }
}

TEST_F(PackageTest, FieldMapThatIsNoVectorIsRefusedAfterTheScalarsAreStored)
{
    const auto held = rows(1);
    for (const Variant &notRows : {Variant(Dictionary::create()), Variant("rows"), Variant(qint32(1))}) {
        SCOPED_TRACE(notRows.debugString().toStdString());
        const auto project = CProject::create();
        project->FieldMap()->SetPackage(held);
        const auto package = Dictionary::create();
        package->setValue(key::ProjectName, QStringLiteral("n"));
        package->setValue(key::Description, QStringLiteral("d"));
        package->setValue(key::FInterID, 4);
        package->setValue(key::ProjectType, 2);
        package->setValue(key::TemplatePath, QStringLiteral("p"));
        package->setValue(key::Source, QStringLiteral("s"));
        package->setValue(key::FieldMap, notRows);

        // The refusal is not a rollback: False comes back after the six scalars have been
        // overwritten, and only the earlier rows survive. A caller that needs the old record must
        // keep its own copy.
        EXPECT_FALSE(project->SetPackage(package));
        EXPECT_EQ(project->ToString(), QStringLiteral("FInterID=4,ProjectName=n,Description=d,ProjectType=2,"
                                                      "TemplatePath=p,Source=s"));
        EXPECT_EQ(project->FieldMap()->package(), held);
    }
    // A field map entry of the wrong kind is not treated as a missing one, so it does not start a
    // load.
    EXPECT_TRUE(server.calls().isEmpty());
}

TEST_F(PackageTest, PassingAPackageOnGivesEqualValuesAndTheSameRows)
{
    const auto source = CProject::create();
    source->setProjectName(QStringLiteral("甲"));
    source->setFInterID(11);
    source->setFieldMap(std::make_shared<CFieldMap>());
    source->FieldMap()->SetPackage(rows(2));
    const auto target = CProject::create();
    EXPECT_TRUE(target->SetPackage(source->GetPackage()));
    EXPECT_EQ(target->ToString(), source->ToString());
    // Compares the vectors by pointer, so source and target now share their rows and an edit
    // through one shows in the other.
    EXPECT_EQ(target->FieldMap()->package(), source->FieldMap()->package());
}

} // namespace
