/*
 * Checks how CFieldMap loads, holds and hands out its rows, against the fake project server of the
 * fixture. Most tests script an answer, bind a project to its field map, call LoadFieldMap and
 * then compare the calls the server recorded and the package the map holds. The results show that
 * the project's id picks the server member, that a failed load leaves the old rows in place, and
 * that the map refers to its project without owning it.
 */
#include "componentfixture.h"
#include "model/CProject.h"

using namespace automation;
using namespace R2OZAVurevuv;
namespace server = projectserver::project;

namespace {

using FieldMapTest = ComponentTest;

// Gives a project whose own field map points back to it, which LoadFieldMap needs to know the id
// and type. Callers must hold the returned pointer while they use the map, because the map does
// not keep the project alive.
std::shared_ptr<CProject> boundProject(qint32 interId, qint32 type)
{
    const auto project = CProject::create();
    project->setFInterID(interId);
    project->setProjectType(type);
    project->FieldMap()->setProject(project);
    return project;
}

// False is the answer for a missing project only; a failing server still gives true, as
// AFailedServerCallKeepsTheRowsHeldBefore shows.
TEST_F(FieldMapTest, WithoutAProjectLoadFieldMapFailsAndChangesNothing)
{
    CFieldMap fieldMap;
    const auto held = rows(1);
    fieldMap.SetPackage(held);
    EXPECT_FALSE(fieldMap.LoadFieldMap());
    EXPECT_EQ(fieldMap.package(), held);
    EXPECT_TRUE(server.calls().isEmpty());
}

struct LoadCase
{
    qint32 interId;
    qint32 type;
    QString member;
    Arguments expectedArgs;
};

// Ids of zero or below count as unstored: id -3 with type 2 asks GetEmptyFieldMap for type 2. From
// id 1 on, GetFieldMap is asked with the id, and the type plays no part, so id 1 with type -1
// still loads.
TEST_F(FieldMapTest, UnstoredProjectsLoadTheEmptyMapOfTheirTypeAndStoredOnesTheirOwn)
{
    const QList<LoadCase> cases = {
        {0, 1, server::GetEmptyFieldMap, {login, 1}},
        {-3, 2, server::GetEmptyFieldMap, {login, 2}},
        {5, 1, server::GetFieldMap, {login, 5, qint16(0)}},
        {1, -1, server::GetFieldMap, {login, 1, qint16(0)}},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.interId);
        // The fake lives through the whole loop; without this the exact comparison of called
        // members would also see the calls of earlier cases.
        server.clearCalls();
        const auto answer = rows(2);
        server.answer(c.member, Variant(answer));
        const auto project = boundProject(c.interId, c.type);
        EXPECT_TRUE(project->FieldMap()->LoadFieldMap());
        ASSERT_EQ(server.calledMembers(), QStringList{c.member});
        // Variants compare by kind too: the third argument of GetFieldMap must be an Integer.
        EXPECT_EQ(server.calls().first().args, c.expectedArgs);
        EXPECT_EQ(project->FieldMap()->package(), answer);
    }
}

// LoadFieldMap returns true in all three failures, so its result does not tell a caller whether
// new rows arrived. What must hold is that the previous package survives.
TEST_F(FieldMapTest, AFailedServerCallKeepsTheRowsHeldBefore)
{
    const auto project = boundProject(7, 0);
    const auto held = rows(3);
    project->FieldMap()->SetPackage(held);

    server.fail(server::GetFieldMap, -2147467259);
    EXPECT_TRUE(project->FieldMap()->LoadFieldMap());
    EXPECT_EQ(project->FieldMap()->package(), held);

    // Here the call itself succeeds, but a text is no vector and must not replace the rows.
    server.answer(server::GetFieldMap, Variant("not rows"));
    EXPECT_TRUE(project->FieldMap()->LoadFieldMap());
    EXPECT_EQ(project->FieldMap()->package(), held);

    server.refuseCreation();
    EXPECT_TRUE(project->FieldMap()->LoadFieldMap());
    EXPECT_EQ(project->FieldMap()->package(), held);
}

// The login string changes after the project is bound, so the new value can reach the server only
// if it is read when the load happens.
TEST_F(FieldMapTest, ServerCallsCarryTheCurrentLoginString)
{
    server.answer(server::GetEmptyFieldMap, Variant(rows(1)));
    const auto project = boundProject(0, 0);
    suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"),
                                                   QStringLiteral("Language=en"));
    project->FieldMap()->LoadFieldMap();
    EXPECT_EQ(server.calls().last().args.first(), Variant("Language=en"));
}

// The package is shared, not copied: a value written to a row through the first result shows up in
// the second. The lower-case call also shows that member names are matched without regard to case.
TEST_F(FieldMapTest, GetPackageReturnsTheHeldVectorItself)
{
    CFieldMap fieldMap;
    EXPECT_TRUE(fieldMap.GetPackage().isNothing());
    const auto held = rows(1);
    EXPECT_TRUE(fieldMap.SetPackage(held));
    const Variant first = fieldMap.call(QStringLiteral("GetPackage"));
    const Variant second = fieldMap.call(QStringLiteral("getpackage"));
    EXPECT_TRUE(first.sameObject(second));
    first.objectAs<Vector>()->item(1).objectAs<Dictionary>()->setValue(QStringLiteral("FIsUpdate"), "1");
    EXPECT_EQ(second.objectAs<Vector>()->item(1).objectAs<Dictionary>()->value(QStringLiteral("FIsUpdate")),
              Variant("1"));
}

// Refused values give False instead of an error and leave the held vector alone. Nothing is
// accepted and empties the map.
TEST_F(FieldMapTest, SetPackageHoldsVectorsOrNothingOnly)
{
    CFieldMap fieldMap;
    const auto held = rows(1);
    EXPECT_EQ(fieldMap.call(QStringLiteral("SetPackage"), {Variant(held)}), Variant(true));
    EXPECT_EQ(fieldMap.call(QStringLiteral("SetPackage"), {Variant(Dictionary::create())}), Variant(false));
    EXPECT_EQ(fieldMap.call(QStringLiteral("SetPackage"), {"text"}), Variant(false));
    EXPECT_EQ(fieldMap.package(), held);
    EXPECT_EQ(fieldMap.call(QStringLiteral("SetPackage"), {Variant::nothing()}), Variant(true));
    EXPECT_TRUE(fieldMap.GetPackage().isNothing());
}

// Only the by-reference form of Project exists: reading it or assigning by value raises
// MemberNotFound, and a reference to an object of another class raises TypeMismatch.
TEST_F(FieldMapTest, ProjectIsWriteOnlyByReferenceAndDoesNotKeepTheProjectAlive)
{
    const auto fieldMap = std::make_shared<CFieldMap>();
    EXPECT_AUTOMATION_ERROR(fieldMap->get(QStringLiteral("Project")), error::MemberNotFound);
    EXPECT_AUTOMATION_ERROR(fieldMap->put(QStringLiteral("Project"), CProject::create()),
                            error::MemberNotFound);
    EXPECT_AUTOMATION_ERROR(fieldMap->putRef(QStringLiteral("Project"), Dictionary::create()),
                            error::TypeMismatch);
    {
        const auto project = CProject::create();
        fieldMap->putRef(QStringLiteral("Project"), project);
        server.answer(server::GetEmptyFieldMap, Variant(rows(1)));
        EXPECT_EQ(fieldMap->call(QStringLiteral("LoadFieldMap")), Variant(true));
    }
    // The block above held the last strong pointer to the project, so the map now behaves as if
    // none had been set.
    EXPECT_EQ(fieldMap->call(QStringLiteral("LoadFieldMap")), Variant(false));
}

} // namespace
