/*
 * Runs importProject and exportProject against a scripted server object and checks both directions
 * of the traffic. The fixture first writes a small project file into a temporary directory and
 * scripts a valid name and a one-row field map. Each test then scripts the answers it still needs,
 * starts the transfer, and looks at the recorded calls, the refusal or the exported file. Answers
 * have to be in place before the transfer starts, because it makes its calls during that one
 * function call.
 */
#include "automation/vector.h"
#include "contract/projectserver.h"
#include "projectfiles/projectfile.h"
#include "projectfiles/projecttransfer.h"
#include "rows.h"
#include "scriptedobject.h"
#include "testsupport.h"

#include <QTemporaryDir>

using namespace projectfiles;
using automation::Variant;
namespace member = projectserver::project;
namespace package = projectserver::package;
namespace row = projectserver::row;

namespace {

const QString login = QStringLiteral("Session={t}");

// Field maps travel as a Vector, so a plain row list is wrapped before it can serve as an answer.
// Inside the loop the variable fieldRow hides the helper function of that name.
std::shared_ptr<automation::Vector> vectorOf(const FieldRows &rows)
{
    auto fieldMap = automation::Vector::create();
    for (const auto &fieldRow : rows)
        fieldMap->add(fieldRow);
    return fieldMap;
}

// Export and import against a scripted project server: what they send and how they take its
// answers.
class ServerAnswersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once, so no file is written when the directory could not
        // be created.
        ASSERT_TRUE(m_dir.isValid());
        // Type 2 and the mapping of FOperID are the values the import test looks for again in the
        // calls it recorded.
        ProjectFile file{QStringLiteral("方案"),
                         QStringLiteral("说明"),
                         2,
                         QStringLiteral("t.xls"),
                         QStringLiteral("S"),
                         {fieldRow({{row::FKey, QStringLiteral("FOperID")},
                                    {row::FMappingFieldName, QStringLiteral("工序")}})}};
        saveProjectFile(path(), writeProjectFile(file));
        server.answer(member::ValidateProjectName, true);
        // A function rather than a fixed value, so that each call gets a newly built Vector and
        // rows, and nothing written into one answer shows up in the next.
        server.answer(member::GetEmptyFieldMap, [](automation::Arguments &) {
            return Variant(vectorOf(
                {fieldRow({{row::FKey, QStringLiteral("FOperID")}, {row::FMappingFieldName, QString()}})}));
        });
    }

    QString path() const { return m_dir.filePath(QStringLiteral("p.json")); }

    // Turns the expected refusal into a return value. If the import goes through, the test is
    // marked as failed and an error with empty text is returned, so the caller's comparisons still
    // have something to work on. Exceptions of other types pass through.
    ProjectFileError importRefused() const
    {
        try {
            importProject(login, path());
        } catch (const ProjectFileError &failure) {
            return failure;
        }
        ADD_FAILURE() << "imported";
        return ProjectFileError(QString());
    }

    // The transfer functions take no server argument, so the fake is tied to them by the ProgID it
    // is constructed with.
    FakeObject server{projectserver::ProjectProgId};

private:
    QTemporaryDir m_dir;
};

TEST_F(ServerAnswersTest, ImportSendsANewProjectOfTheFilesTypeOnAFreshObjectPerCall)
{
    server.answer(member::SaveProject, qint32(41));

    const ImportResult result = importProject(login, path());

    EXPECT_EQ(result.id, 41);
    EXPECT_EQ(server.calledMembers(),
              (QStringList{member::ValidateProjectName, member::GetEmptyFieldMap, member::SaveProject}));
    // Three calls and three instances: no object is used for a second call.
    EXPECT_EQ(server.instancesCreated(), 3);
    EXPECT_EQ(server.calls().at(1).args, (automation::Arguments{login, qint32(2)}));
    const automation::Arguments &saved = server.calls().at(2).args;
    EXPECT_EQ(saved.at(0), Variant(login));
    const auto project = saved.at(1).objectAs<automation::Dictionary>();
    ASSERT_TRUE(project);
    // The keys are compared as a list, so their order in the package is checked too.
    EXPECT_EQ(project->keys(),
              (QStringList{package::ProjectName, package::Description, package::FInterID,
                           package::ProjectType, package::TemplatePath, package::Source, package::FieldMap}));
    // A new project is sent with id 0; its real id, 41 here, is what SaveProject answers.
    EXPECT_EQ(project->value(package::FInterID), Variant(qint32(0)));
    EXPECT_EQ(project->value(package::ProjectType), Variant(qint32(2)));
    const auto rows = project->value(package::FieldMap).objectAs<automation::Vector>();
    ASSERT_EQ(rows->count(), 1);
    // Vector positions start at 1, so item(1) is the sole row, now carrying the mapping from the
    // file.
    EXPECT_EQ(rows->item(1).objectAs<automation::Dictionary>()->value(row::FMappingFieldName),
              Variant(QStringLiteral("工序")));
}

TEST_F(ServerAnswersTest, ImportFailsOnEveryAnswerThatIsNoSave)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeObject &)> script;
        const char *text;
        qint32 number;
    };
    // An id of 0 or below counts as not saved. An error raised by the server keeps its own number,
    // and text() is compared with the %1 placeholder still unfilled. Where the name check or the
    // catalogue is at fault, SaveProject is scripted to succeed, so the refusal can't stem from
    // the save.
    const Case cases[] = {
        {"SavedNothing", [](FakeObject &fake) { fake.answer(member::SaveProject, qint32(0)); },
         "方案导入失败，服务器没有保存该方案！", automation::error::GenericFailure},
        {"SavedNegative", [](FakeObject &fake) { fake.answer(member::SaveProject, qint32(-1)); },
         "方案导入失败，服务器没有保存该方案！", automation::error::GenericFailure},
        {"NoRight",
         [](FakeObject &fake) {
             fake.fail(member::SaveProject, projectserver::errors::NoRight, QStringLiteral("no right"));
         },
         "方案导入失败：%1", projectserver::errors::NoRight},
        {"NameNull",
         [](FakeObject &fake) {
             fake.answer(member::ValidateProjectName, Variant::null());
             fake.answer(member::SaveProject, qint32(41));
         },
         "已存在相同的方案名称，请修改方案名称!", automation::error::GenericFailure},
        {"CatalogueNoVector",
         [](FakeObject &fake) {
             fake.answer(member::GetEmptyFieldMap, Variant::nothing());
             fake.answer(member::SaveProject, qint32(41));
         },
         "方案导入失败：%1", automation::error::TypeMismatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeObject fake(projectserver::ProjectProgId);
        fake.answer(member::ValidateProjectName, true);
        fake.answer(member::GetEmptyFieldMap, vectorOf({fieldRow({{row::FKey, QStringLiteral("FOperID")}})}));
        // Runs after the good answers are set, so that a case can replace just the one it is
        // about.
        c.script(fake);
        const ProjectFileError refused = importRefused();
        EXPECT_EQ(refused.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(refused.number(), c.number);
    }
}

TEST_F(ServerAnswersTest, ExportFetchesTheRowsWhenThePackageCarriesNone)
{
    // The package has neither a field map nor a description: the first makes the export ask for
    // the rows separately, the second ends up as empty text in the file.
    auto project =
        fieldRow({{package::ProjectName, QStringLiteral("无行")}, {package::ProjectType, qint32(1)}});
    server.answer(member::LoadProject, Variant(project));
    server.answer(member::GetFieldMap,
                  Variant(vectorOf({fieldRow({{row::FKey, QStringLiteral("FItemID")}})})));
    // A name of its own keeps the export apart from the file SetUp wrote.
    const QString exported = path() + QStringLiteral(".out");

    exportProject(login, 7, exported);

    EXPECT_EQ(server.calledMembers(), (QStringList{member::LoadProject, member::GetFieldMap}));
    EXPECT_EQ(server.calls().at(1).args, member::getFieldMapArgs(login, 7));
    const ProjectFile file = loadProjectFile(exported);
    EXPECT_EQ(file.projectName, QStringLiteral("无行"));
    EXPECT_EQ(file.description, QString());
    EXPECT_EQ(file.projectType, 1);
    ASSERT_EQ(file.rows.size(), 1);
    EXPECT_EQ(file.rows.first()->value(row::FKey), Variant(QStringLiteral("FItemID")));
}

} // namespace
